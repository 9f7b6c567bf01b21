#pragma once
// The requests to the CUPS scheduler that the printer's description and the jobs' looks share.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cups/cups.h>

#include <memory>

namespace CupsRequest {

struct IppFree {
  void operator()(ipp_t *ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppFree>;

// The queue's name without its instance, as the scheduler knows it.
QByteArray QueueName(const QString &printerName);

QStringList Keywords(ipp_attribute_t *attr);

IppPtr Request(ipp_op_t op, const char *uriName, const QByteArray &uri, const char *const *attrs, int count);

} // namespace CupsRequest
