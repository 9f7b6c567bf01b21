#pragma once
// What a CUPS queue takes, and what became of a job sent to it. The media come from CUPS'
// destination API (sizes with their unprintable borders, borderless variants as media of their
// own, media types and print qualities: what Qt's printer information does not carry), each
// paired with the size Qt knows under the queue's own name for it, which is what Qt's print
// engine asks for. Jobs are followed by asking the scheduler for their state.

#include "print/cupsjobs.h"
#include "print/printermedia.h"

#include <QString>

// What the queue `printerName` ("queue" or "queue/instance") takes, as CUPS' destination API
// and Qt's printer information say it; empty when the scheduler does not answer. Uses Qt's
// printer support: on the CUPS worker.
PrinterDescription ReadPrinterDescription(const QString &printerName);

// The queue's description, read the first time and again only once CUPS says the printer
// changed since (its configuration's time); the one read before when CUPS does not answer. On the
// CUPS worker only.
PrinterDescription DescribePrinter(const QString &printerName);
