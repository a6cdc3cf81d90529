#include "web/PageAnswer.h"

#include "web/PageRequest.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>

namespace PageAnswer {

namespace {

using Status = QHttpServerResponder::StatusCode;

const QByteArray htmlType = "text/html; charset=utf-8";

void writeHeaders(QHttpServerResponder& responder, Status status,
                  std::initializer_list<std::pair<QByteArray, QByteArray>> headers) {
    responder.writeStatusLine(status);
    for (const auto& [name, value] : headers)
        responder.writeHeader(name, value);
}

// The body goes out on GET only; a HEAD answer ends with its headers.
void writeBody(QHttpServerResponder& responder, const QByteArray& body, bool withBody) {
    if (withBody)
        responder.writeBody(body);
    else
        responder.writeBody("", 0);
}

void refuse(QHttpServerResponder& responder, Status status, const QByteArray& text, bool withBody) {
    const QByteArray body = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                            "<title>" +
                            text + "</title></head><body><p>" + text + "</p></body></html>\n";
    if (status == Status::MethodNotAllowed)
        writeHeaders(responder, status,
                     {{"Content-Type", htmlType},
                      {"Content-Length", QByteArray::number(body.size())},
                      {"Allow", "GET, HEAD"},
                      {"Cache-Control", "no-cache"}});
    else
        writeHeaders(responder, status,
                     {{"Content-Type", htmlType},
                      {"Content-Length", QByteArray::number(body.size())},
                      {"Cache-Control", "no-cache"}});
    writeBody(responder, body, withBody);
}

} // namespace

void answer(const QHttpServerRequest& request, QHttpServerResponder& responder,
            const WebPages::PageSet* pages) {
    const auto method = request.method();
    if (method != QHttpServerRequest::Method::Get && method != QHttpServerRequest::Method::Head)
        return refuse(responder, Status::MethodNotAllowed, "Only pages can be read here.", true);
    const bool withBody = method == QHttpServerRequest::Method::Get;
    const PageRequest::Judgement judgement = PageRequest::judge(request.url());
    if (judgement.verdict == PageRequest::Verdict::TargetTooLong)
        return refuse(responder, Status::UriTooLong, "This address is too long.", withBody);
    if (judgement.verdict == PageRequest::Verdict::BadRequest)
        return refuse(responder, Status::BadRequest, "This address names no page.", withBody);
    if (!pages)
        return refuse(responder, Status::ServiceUnavailable,
                      "The results are being prepared. Try again in a moment.", withBody);
    const auto page = pages->pages.constFind(judgement.path);
    if (page == pages->pages.cend())
        return refuse(responder, Status::NotFound, "There is no such page of results.", withBody);
    if (PageRequest::matchesTag(request.value("If-None-Match"), page->etag)) {
        writeHeaders(responder, Status::NotModified, {{"ETag", page->etag}});
        return writeBody(responder, {}, false);
    }
    writeHeaders(responder, Status::Ok,
                 {{"Content-Type", htmlType},
                  {"Content-Length", QByteArray::number(page->body.size())},
                  {"ETag", page->etag},
                  {"Cache-Control", "no-cache"}});
    writeBody(responder, page->body, withBody);
}

} // namespace PageAnswer
