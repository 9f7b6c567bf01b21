/*
 * Puts questions to the CUPS scheduler over IPP and turns names and keyword attributes into Qt
 * types.
 */
#include "print/cupsrequest.h"

namespace CupsRequest {

QByteArray QueueName(const QString &printerName) { return printerName.section(QLatin1Char('/'), 0, 0).toUtf8(); }

QStringList Keywords(ipp_attribute_t *attr) {
  QStringList out;
  // A null attribute, as ippFindAttribute gives for a missing one, yields an empty list.
  for (int i = 0; attr && i < ippGetCount(attr); ++i)
    out << QString::fromUtf8(ippGetString(attr, i, nullptr));
  return out;
}

IppPtr Request(ipp_op_t op, const char *uriName, const QByteArray &uri, const char *const *attrs, int count) {
  ipp_t *request = ippNewRequest(op);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri.constData());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", count, nullptr, attrs);
  // cupsDoRequest frees the request itself, so only the answer is owned here.
  return IppPtr(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
}

} // namespace CupsRequest
