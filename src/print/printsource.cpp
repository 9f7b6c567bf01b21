// The current image of the print state in its two resolutions. The screen works on a reduced
// copy (a photo decoded at a reduced scale), so that showing a photo and changing an option
// cost a few milliseconds; the full-resolution stages that the printer, the save and the copy
// read are made when first read, from the full picture that a worker thread decodes meanwhile.
#include "print/printstate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QThreadPool>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <utility>

// The decode of the current image's full picture on the worker thread. The user-interface
// thread waits on `done` only when it needs the picture before the worker has finished; a new
// image sets `cancel`, and the worker then stops at its next row and its result is dropped.
// Once done, the worker posts the end to the state's own thread, which takes the picture then
// if nothing has taken it before and announces the picture's new state.
struct TPrintState::PendingDecode {
  explicit PendingDecode(quint64 g) : generation(g) {}
  const quint64 generation; // the Source it decodes
  std::atomic<bool> cancel{false};
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::optional<QImage> result;
};

namespace {

// The end of the full decode of one Source, posted by the worker to the state's thread.
const QEvent::Type kDecodeEnd = static_cast<QEvent::Type>(QEvent::registerEventType());

class TDecodeEndEvent : public QEvent {
public:
  explicit TDecodeEndEvent(quint64 g) : QEvent(kDecodeEnd), generation(g) {}
  const quint64 generation;
};

} // namespace

TPrintState::TPrintState(double screenDpi)
    : ScreenScale(static_cast<float>(screenDpi / 254.0)), m_workers(std::make_unique<QThreadPool>()) {
  m_workers->setMaxThreadCount(1);
}

// The worker is waited for here, before QObject's destructor drops the ends it posted; taking
// the lock they were posted under orders that drop after their making for the thread checker,
// which does not see the order Qt's own queue keeps.
TPrintState::~TPrintState() {
  CancelPending();
  m_workers->waitForDone();
  const std::lock_guard<std::mutex> lock(m_decodeEndMutex);
}

void TPrintState::CancelPending() {
  m_heldFull = nullptr;
  if (m_pending) {
    m_pending->cancel = true;
    m_pending.reset();
  }
}

void TPrintState::HoldFullDecodes(bool hold) {
  m_holds += hold ? 1 : -1;
  if (m_holds == 0 && m_heldFull)
    StartFullDecode(std::exchange(m_heldFull, nullptr));
}

void TPrintState::SetSource(TSourcePicture picture) {
  CancelPending();
  ++m_generation;
  SourceDepth = picture.depth;
  SourceExif = std::move(picture.exif);
  m_fullSize = picture.full ? picture.fullSize : picture.screen.size();
  m_screenOutput = QImage();
  if (!picture.full) {
    m_full = std::move(picture.screen);
    m_screen = QImage();
    m_pictureState = TPictureState::FullReady;
    emit PictureStateChange(m_pictureState);
    return;
  }
  m_full = QImage();
  m_screen = std::move(picture.screen);
  m_pictureState = TPictureState::ScreenReady;
  if (m_holds > 0)
    m_heldFull = std::move(picture.full);
  else
    StartFullDecode(std::move(picture.full));
  emit PictureStateChange(m_pictureState);
}

void TPrintState::StartFullDecode(FullDecode full) const {
  auto job = std::make_shared<PendingDecode>(m_generation);
  m_pending = job;
  // The end is posted to this object, on its own thread.
  auto *self = const_cast<TPrintState *>(this);
  m_workers->start([self, job, full = std::move(full)] {
    std::optional<QImage> result;
    if (!job->cancel)
      result = full(job->cancel);
    {
      const std::lock_guard<std::mutex> lock(job->mutex);
      job->result = std::move(result);
      job->done = true;
    }
    job->finished.notify_all();
    const std::lock_guard<std::mutex> lock(self->m_decodeEndMutex);
    QCoreApplication::postEvent(self, new TDecodeEndEvent(job->generation));
  });
}

bool TPrintState::event(QEvent *event) {
  if (event->type() != kDecodeEnd)
    return QObject::event(event);
  quint64 generation = 0;
  {
    // The event was made under this lock on the worker: reading it under the lock orders the
    // read after the making for the thread checker.
    const std::lock_guard<std::mutex> lock(m_decodeEndMutex);
    generation = static_cast<const TDecodeEndEvent *>(event)->generation;
  }
  if (generation != m_generation) // abandoned for a newer picture
    return true;
  if (m_pending) // the current picture's decode, not taken yet
    TakeFullPicture();
  // Taken before (printing, saving or copying waited for it) or now: announced once, here.
  emit PictureStateChange(m_pictureState);
  return true;
}

void TPrintState::ReplaceSource(QImage image) {
  const int depth = SourceDepth;
  SetSource(TSourcePicture{std::move(image), QSize(), depth, {}});
}

void TPrintState::WaitForSource() const { FullSource(); }

bool TPrintState::FullPictureMissing() const {
  FullSource();
  return m_pictureState == TPictureState::Failed;
}

void TPrintState::TakeFullPicture() const {
  const std::shared_ptr<PendingDecode> job = std::move(m_pending);
  std::unique_lock<std::mutex> lock(job->mutex);
  job->finished.wait(lock, [&] { return job->done; });
  if (job->result && job->result->size() == m_fullSize) {
    m_full = std::move(*job->result);
    m_pictureState = TPictureState::FullReady;
  } else { // the decode failed: the stages keep their sizes, FullPictureMissing says what they hold
    m_full = m_screen.scaled(m_fullSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_pictureState = TPictureState::Failed;
  }
}

const QImage &TPrintState::FullSource() const {
  if (m_heldFull) // read while decodes are held: made now
    StartFullDecode(std::exchange(m_heldFull, nullptr));
  if (m_pending)
    TakeFullPicture();
  return m_full;
}

const QImage &TPrintState::ScreenSource() const { return m_screen.isNull() ? m_full : m_screen; }

int TPrintState::ScreenDetail() const {
  // The preview's page, across its long side, bounds every rectangle the image fills on
  // screen; the print page's own picture is smaller still.
  return std::max(400, ToScreen(LongSide));
}

QSize TPrintState::StageSize(TImageStage::Which which) const {
  if (m_fullSize.isEmpty())
    return QSize();
  if (which == TImageStage::kSource)
    return m_fullSize;
  const QSize shaped = ShapedSize(m_fullSize.width(), m_fullSize.height(), m_builtRatio);
  if (shaped.isEmpty())
    return QSize();
  if (which == TImageStage::kShaped || m_builtRotation % 2 == 0)
    return shaped;
  return shaped.transposed();
}

const QImage &TPrintState::StageImage(TImageStage::Which which) const {
  static const QImage none;
  if (which == TImageStage::kSource)
    return FullSource();
  if (StageSize(which).isEmpty())
    return none;
  Made &made = which == TImageStage::kShaped ? m_shaped24 : m_output24;
  if (!made.matches(m_generation, m_builtRatio, m_builtRotation)) {
    const QImage &wide = which == TImageStage::kShaped ? Shaped32() : PrintOutput();
    made = Made{m_generation, m_builtRatio, m_builtRotation, wide.convertToFormat(QImage::Format_RGB888)};
  }
  return made.image;
}

const QImage &TPrintState::Shaped32() const {
  // The shaped picture does not depend on the rotation.
  if (!m_shaped32.matches(m_generation, m_builtRatio, m_shaped32.rotation)) {
    const QImage flat = To32Bits(FullSource());
    const QSize size = ShapedSize(flat.width(), flat.height(), m_builtRatio);
    QImage shaped;
    if (size == flat.size())
      shaped = flat;
    else if (!size.isEmpty())
      shaped = flat.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
    m_shaped32 = Made{m_generation, m_builtRatio, m_builtRotation, std::move(shaped)};
  }
  return m_shaped32.image;
}

const QImage &TPrintState::PrintOutput() const {
  static const QImage none;
  if (StageSize(TImageStage::kOutput).isEmpty())
    return none;
  if (!m_output32.matches(m_generation, m_builtRatio, m_builtRotation))
    m_output32 = Made{m_generation, m_builtRatio, m_builtRotation, TurnedQuarters(Shaped32(), m_builtRotation)};
  return m_output32.image;
}

void TPrintState::Rebuild() {
  m_builtRatio = Ratio;
  m_builtRotation = Rotation;
  m_screenOutput = QImage();
  const QImage &screen = ScreenSource();
  if (!StageSize(TImageStage::kShaped).isEmpty() && !screen.isNull()) {
    QImage shaped = ReducedShaped(screen, m_fullSize, Ratio);
    m_screenOutput = TurnedQuarters(shaped, Rotation);
    if (screen.size() == m_fullSize) { // the screen works on the full picture: so will the printer
      m_shaped32 = Made{m_generation, Ratio, Rotation, std::move(shaped)};
      m_output32 = Made{m_generation, Ratio, Rotation, m_screenOutput};
    }
  }
  if (OnRebuilt)
    OnRebuilt();
}

void TPrintState::DrawScreenOutput(QPainter &canvas, const TRect &rect, bool crop) {
  const QSize full = StageSize(TImageStage::kOutput);
  if (rect.Width() <= 0 || rect.Height() <= 0 || full.isEmpty() || m_screenOutput.isNull())
    return;
  const TRect image{0, 0, full.width(), full.height()};
  const TRect dest = crop ? rect : FitRect(rect, image, false);
  const TRect source = crop ? CropRect(rect, image, false) : image;
  if (m_screenOutput.size() == full) {
    StretchImage(canvas, dest, m_screenOutput, source);
    return;
  }
  // The same part of the reduced copy; when it holds fewer pixels than the screen shows (a
  // large zoom), the full picture serves instead once it is ready. Until then the copy is
  // shown enlarged, and the preview is painted again when the state says the picture is ready.
  const TRect reduced = ReducedPart(source, m_screenOutput.size(), full);
  if ((reduced.Width() < dest.Width() || reduced.Height() < dest.Height()) &&
      m_pictureState == TPictureState::FullReady)
    StretchImage(canvas, dest, PrintOutput(), source);
  else
    StretchImage(canvas, dest, m_screenOutput, reduced);
}

TSourceStage &TSourceStage::operator=(const QImage &image) {
  m_owner.ReplaceSource(image);
  return *this;
}

void TSourceStage::fill(const QColor &color) {
  QImage image = m_owner.FullSource();
  image.fill(color);
  m_owner.ReplaceSource(std::move(image));
}

const QImage &TImageStage::get() const { return m_state.StageImage(m_which); }
QSize TImageStage::size() const { return m_state.StageSize(m_which); }

void TPrintState::DrawReduced(QPainter &canvas, const TRect &rect, const QImage &reduced, QSize full, bool crop) {
  if (rect.Width() <= 0 || rect.Height() <= 0 || reduced.isNull() || full.isEmpty())
    return;
  const TRect image{0, 0, full.width(), full.height()};
  const TRect dest = crop ? rect : FitRect(rect, image, false);
  const TRect source = crop ? CropRect(rect, image, false) : image;
  StretchImage(canvas, dest, reduced, ReducedPart(source, reduced.size(), full));
}

QImage ReducedShaped(const QImage &reduced, QSize fullSource, int ratio) {
  const QSize full = ShapedSize(fullSource.width(), fullSource.height(), ratio);
  if (full.isEmpty() || reduced.isNull())
    return QImage();
  QSize size = full;
  if (reduced.size() != fullSource) // the shaped size at the reduced copy's scale
    size = QSize(std::max(1, int(std::lround(double(full.width()) * reduced.width() / fullSource.width()))),
                 std::max(1, int(std::lround(double(full.height()) * reduced.height() / fullSource.height()))));
  const QImage flat = To32Bits(reduced);
  if (size == flat.size())
    return flat;
  return flat.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

TRect ReducedPart(const TRect &part, QSize reduced, QSize full) {
  if (reduced == full)
    return part;
  const double sx = double(reduced.width()) / full.width();
  const double sy = double(reduced.height()) / full.height();
  return TRect{int(std::lround(part.Left * sx)), int(std::lround(part.Top * sy)), int(std::lround(part.Right * sx)),
               int(std::lround(part.Bottom * sy))};
}
