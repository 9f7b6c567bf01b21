#pragma once
// What the image benchmarks share: a 24-megapixel photo written as a JPEG by the reference
// encoder, the clock, and libjpeg-turbo's djpeg as the reference decoder.

#include <QString>

#include <functional>
#include <vector>

class QTemporaryDir;

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;

// Writes the photo (a picture that compresses like one: broad gradients, some texture and
// sensor noise) as a JPEG of quality 90 in `dir`, prints its size and the number of runs, and
// answers its path; empty when it could not be written.
QString WriteBenchPhoto(const QTemporaryDir &dir, int runs);

// Seconds taken by `work`, or a negative number when it answers false.
double Seconds(const std::function<bool()> &work);

// The best of `runs` timings of each task, the tasks taking turns so that a busy moment of the
// machine weighs on all alike. `between` runs after each task, untimed. Empty when a task fails.
std::vector<double> BestOf(int runs, const std::vector<std::function<bool()>> &tasks,
                           const std::function<void()> &between = {});

// libjpeg-turbo's djpeg decoding `path` to a BMP on /dev/null; answers whether it succeeded.
bool RunDjpeg(const QString &path);
