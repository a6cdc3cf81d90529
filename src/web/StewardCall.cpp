/*
 * Carries one answer between two threads: finish() stores it under the mutex and rings an eventfd,
 * and take() copies it out once it is there.
 */
#include "web/StewardCall.h"

#include <QMutexLocker>

#include <sys/eventfd.h>
#include <unistd.h>

StewardDoorbell::StewardDoorbell() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

StewardDoorbell::~StewardDoorbell() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void StewardDoorbell::ring() const {
    const quint64 one = 1;
    if (::write(m_fd, &one, sizeof one) < 0)
        qWarning("the results board could not be told of an answer");
}

void StewardDoorbell::quiet() const {
    quint64 count = 0;
    // Reading an eventfd sets its count to zero; being non-blocking, it then fails the next read,
    // which ends the loop.
    while (::read(m_fd, &count, sizeof count) > 0) {
    }
}

void StewardCall::finish(StewardAnswer answer) {
    {
        QMutexLocker lock(&m_mutex);
        if (m_done)
            return;
        m_answer = std::move(answer);
        m_done = true;
    }
    m_bell->ring();
}

bool StewardCall::take(StewardAnswer& answer) {
    QMutexLocker lock(&m_mutex);
    if (!m_done)
        return false;
    answer = m_answer;
    return true;
}
