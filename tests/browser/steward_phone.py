#!/usr/bin/python3
"""Two ring stewards' phones in Debian's chromium, driven by chromedriver through Selenium.

Usage: steward_phone.py BOARD_URL CODE SHOTS_FOLDER

Phone A pairs as "Ring 1 steward", phone B as "Ring 1 north" (the office opens the same code
again for the second phone). Both open class 5 in ring 1; A taps its riders into the places and
sends while offline (the page offers "Send again"), then again once back online; B, its form
opened before A sent, sends later. Prints one JSON object with what each phone
was shown, for the calling test to compare. Every wait is bounded.
"""
import json
import os
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as seen
from selenium.webdriver.support.ui import WebDriverWait

WAIT = 20  # seconds, for any one page


def phone(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--no-first-run",
                 "--user-data-dir=" + profile):
        options.add_argument(flag)
    # Root cannot use the sandbox; anyone else keeps it.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("mobileEmulation", {
        "deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 3.0, "touch": True},
        "userAgent": "Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 "
                     "(KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.set_page_load_timeout(WAIT)
    return driver


def pair(driver, board, code, name):
    driver.get(board + "pair")
    driver.find_element(By.ID, "code").send_keys(code)
    driver.find_element(By.ID, "name").send_keys(name)
    driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
    try:
        WebDriverWait(driver, WAIT).until(seen.title_contains("Classes"))
    except Exception:
        sys.stderr.write("pairing as %s ended at %s:\n%s\n" % (
            name, driver.current_url, driver.find_element(By.TAG_NAME, "body").text))
        raise


def open_class(driver, ring, number):
    link = driver.find_element(
        By.CSS_SELECTOR, 'a[href="/steward/class?ring=%d&class=%d"]' % (ring, number))
    driver.execute_script("arguments[0].scrollIntoView()", link)
    link.click()
    WebDriverWait(driver, WAIT).until(seen.presence_of_element_located((By.ID, "places")))


def tap(driver, riders):
    for rider in riders:
        item = driver.find_element(By.CSS_SELECTOR, '#riders li[data-rider="%s"]' % rider)
        driver.execute_script("arguments[0].scrollIntoView({block:'center'})", item)
        item.click()
    return [driver.find_element(By.ID, "place%d" % p).get_attribute("value") for p in range(1, 9)]


def send(driver):
    button = driver.find_element(By.ID, "send")
    driver.execute_script("arguments[0].scrollIntoView({block:'center'})", button)
    button.click()
    # The script shows the office's answer in place of the form.
    WebDriverWait(driver, WAIT).until(
        lambda d: d.find_elements(By.CSS_SELECTOR, ".sent, .refusal") and
        not d.find_elements(By.ID, "places"))
    return driver.find_element(By.TAG_NAME, "body").text


def main():
    board, code, shots = sys.argv[1], sys.argv[2], sys.argv[3]
    out = {}
    a = phone(tempfile.mkdtemp(prefix="phone-a-"))
    b = phone(tempfile.mkdtemp(prefix="phone-b-"))
    try:
        pair(a, board, code, "Ring 1 steward")
        # On the board's own page, which fits itself to the phone's width.
        out["viewport"] = a.execute_script("return [innerWidth, innerHeight]")
        a.save_screenshot(os.path.join(shots, "phone-classes.png"))
        out["classes"] = a.find_element(By.TAG_NAME, "body").text
        pair(b, board, code, "Ring 1 north")
        open_class(b, 1, 5)
        open_class(a, 1, 5)
        a.save_screenshot(os.path.join(shots, "phone-form.png"))
        out["tappedA"] = tap(a, ["12", "30", "11"])
        a.save_screenshot(os.path.join(shots, "phone-form-tapped.png"))
        # The Wi-Fi drops as A sends: the places stay, "Not sent" offers to send again.
        a.set_network_conditions(offline=True, latency=0, download_throughput=-1,
                                 upload_throughput=-1)
        button = a.find_element(By.ID, "send")
        a.execute_script("arguments[0].scrollIntoView({block:'center'})", button)
        button.click()
        WebDriverWait(a, WAIT).until(
            lambda d: d.find_element(By.ID, "unsent").is_displayed())
        a.execute_script("window.scrollTo(0, 0)")
        a.save_screenshot(os.path.join(shots, "phone-not-sent.png"))
        out["unsent"] = a.find_element(By.ID, "unsent").text
        a.set_network_conditions(offline=False, latency=0, download_throughput=-1,
                                 upload_throughput=-1)
        a.find_element(By.ID, "again").click()
        WebDriverWait(a, WAIT).until(
            lambda d: d.find_elements(By.CSS_SELECTOR, ".sent, .refusal") and
            not d.find_elements(By.ID, "places"))
        out["answerA"] = a.find_element(By.TAG_NAME, "body").text
        a.save_screenshot(os.path.join(shots, "phone-sent.png"))
        out["tappedB"] = tap(b, ["31", "10"])
        out["answerB"] = send(b)
        b.save_screenshot(os.path.join(shots, "phone-refused.png"))
    finally:
        a.quit()
        b.quit()
    print(json.dumps(out))


if __name__ == "__main__":
    main()
