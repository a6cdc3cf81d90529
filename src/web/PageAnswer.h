#pragma once

#include "web/PageSet.h"

class QHttpServerRequest;
class QHttpServerResponder;

// Answers one request of the results board from a rendered set of pages, writing every byte
// of status and headers itself: GET and HEAD of a page, 304 for a tag the browser holds, and
// 400, 404, 405, 414 or 503 (nothing published yet) otherwise.
namespace PageAnswer {

void answer(const QHttpServerRequest& request, QHttpServerResponder& responder,
            const WebPages::PageSet* pages);

} // namespace PageAnswer
