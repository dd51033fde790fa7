#include "platform/CupsQueue.h"

#include <cups/cups.h>

#include <cstring>

namespace {
// The make and model the print system gives a queue that was added without a driver.
constexpr const char* rawQueueModel = "Local Raw Printer";

// libcups's IPP message, freed with this.
class IppMessage {
public:
    explicit IppMessage(ipp_t* message) : mMessage(message) {}
    IppMessage(const IppMessage&) = delete;
    IppMessage& operator=(const IppMessage&) = delete;
    ~IppMessage() { ippDelete(mMessage); }
    ipp_t* get() const { return mMessage; }

private:
    ipp_t* mMessage;
};
} // namespace

CupsQueue CupsQueue::ask(const QByteArray& name)
{
    char uri[HTTP_MAX_URI];
    if (httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                         name.constData()) != HTTP_URI_STATUS_OK)
        return CupsQueue(Presence::Missing, true);
    ipp_t* const request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-make-and-model");
    // The request is freed by the call.
    const IppMessage response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    // libcups answers nothing where the server did not answer.
    if (!response.get())
        return CupsQueue(Presence::Unreachable, true);
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        return CupsQueue(Presence::Missing, true);
    ipp_attribute_t* const model = ippFindAttribute(response.get(), "printer-make-and-model", IPP_TAG_TEXT);
    const char* const modelName = model ? ippGetString(model, 0, nullptr) : nullptr;
    return CupsQueue(Presence::Present, !modelName || std::strcmp(modelName, rawQueueModel) != 0);
}
