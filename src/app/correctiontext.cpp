#include "app/correctiontext.h"

#include "print/printstate.h"

#include <cmath>

float CorrectionFromText(const QString &text, const QLocale &locale) {
  bool ok = false;
  const double value = locale.toDouble(text.trimmed(), &ok);
  if (!ok)
    return 1.0f;
  // The current rounding mode rounds an exact half to the even integer.
  const float correction = float(std::nearbyint(value * 10.0) / 10.0);
  return std::isfinite(correction) ? SaneCorrection(correction) : 1.0f;
}

QString CorrectionText(float correction, const QLocale &locale) { return locale.toString(correction, 'f', 2); }
