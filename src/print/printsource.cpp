// The current image of the print state in its two resolutions. The screen works on a reduced
// copy (a photo decoded at a reduced scale), so that showing a photo and changing an option
// cost a few milliseconds; the full-resolution stages that the printer, the save and the copy
// read are made when first read, from the full picture that the picture loader decodes meanwhile.
#include "print/printstate.h"

#include "imaging/pictureloader.h"
#include "print/papier.h"

#include <QPainter>

#include <cmath>
#include <utility>

// The decode of the current image's full picture on the loader's workers. The user-interface
// thread waits for it only when it needs the picture before it is there; a new image cancels it
// (the worker then stops at its next row and its result is dropped). Its end is handed to the
// state's thread, which takes the picture then if nothing has taken it before and announces the
// picture's new state.
struct TPrintState::PendingDecode {
  explicit PendingDecode(quint64 g) : generation(g) {}
  const quint64 generation; // the Source it decodes
  TPictureLoader::Ticket ticket = 0;
  bool done = false;
  // Written by the worker; read on the state's thread once the loader has handed the end over.
  std::shared_ptr<std::optional<QImage>> result = std::make_shared<std::optional<QImage>>();
};

TPrintState::TPrintState(double screenDpi, TPictureLoader *loader)
    : ScreenScale(static_cast<float>(screenDpi / 254.0)), m_loader(loader) {}

TPrintState::~TPrintState() { CancelPending(); }

TPictureLoader &TPrintState::Loader() const {
  if (!m_loader) {
    m_ownLoader = std::make_unique<TPictureLoader>();
    m_loader = m_ownLoader.get();
  }
  return *m_loader;
}

int DefaultScreenShortSide(double screenDpi) {
  TPrintState state(screenDpi);
  const TPapierRef paper = BuiltInPapiers().front();
  state.LongSide = std::max(paper->Largeur, paper->Hauteur);
  state.Correction = kDefaultCorrection;
  return state.ScreenShortSide();
}

void TPrintState::CancelPending() {
  m_heldFull = nullptr;
  if (m_pending) {
    Loader().Cancel(m_pending->ticket);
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
  auto *self = const_cast<TPrintState *>(this);
  job->ticket = Loader().Run(
      [result = job->result, full = std::move(full)](const std::atomic<bool> &cancel) {
        if (!cancel)
          *result = full(cancel);
      },
      TPictureLoader::Priority::Full, [self, job] { self->FullDecodeEnded(job); });
}

void TPrintState::FullDecodeEnded(const std::shared_ptr<PendingDecode> &job) {
  job->done = true;
  // Printing, saving or copying waits for it: it takes the picture itself and announces it.
  if (m_takingFull || job != m_pending)
    return;
  TakeFullPicture();
  emit PictureStateChange(m_pictureState);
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

QString TPrintState::FullResolutionProblem(const QString &name, TFullPictureUse use) const {
  if (FullPictureMissing())
    return FullPictureMissingMessage(name, use);
  if (use == TFullPictureUse::Copy || StageSize(TImageStage::kOutput).isEmpty())
    return QString();
  const QImage &made = use == TFullPictureUse::Print ? PrintOutput() : StageImage(TImageStage::kOutput);
  return made.isNull() ? FullOutputMissingMessage(name, use) : QString();
}

void TPrintState::TakeFullPicture() const {
  const std::shared_ptr<PendingDecode> job = m_pending;
  const bool waited = !job->done;
  if (waited) {
    m_takingFull = true;
    Loader().Await(job->ticket);
    m_takingFull = false;
  }
  m_pending.reset();
  std::optional<QImage> &result = *job->result;
  if (job->done && result && result->size() == m_fullSize) {
    m_full = std::move(*result);
    m_pictureState = TPictureState::FullReady;
  } else { // the decode failed: the stages keep their sizes, FullPictureMissing says what they hold
    m_full = m_screen.scaled(m_fullSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_pictureState = TPictureState::Failed;
  }
  // Announced once, as when nothing waits, but not from inside the reading that waited.
  if (waited) {
    auto *self = const_cast<TPrintState *>(this);
    QMetaObject::invokeMethod(
        self,
        [self, generation = job->generation] {
          if (generation == self->m_generation)
            emit self->PictureStateChange(self->m_pictureState);
        },
        Qt::QueuedConnection);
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

int TPrintState::ScreenShortSide() const {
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
    made = Kept(m_builtRatio, m_builtRotation, TPictureMemory::Checked(wide.convertToFormat(QImage::Format_RGB888)));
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
      shaped = TPictureMemory::Checked(
          flat.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32));
    m_shaped32 = Kept(m_builtRatio, m_builtRotation, std::move(shaped));
  }
  return m_shaped32.image;
}

const QImage &TPrintState::PrintOutput() const {
  static const QImage none;
  if (StageSize(TImageStage::kOutput).isEmpty())
    return none;
  if (!m_output32.matches(m_generation, m_builtRatio, m_builtRotation))
    m_output32 = Kept(m_builtRatio, m_builtRotation, TurnedQuarters(Shaped32(), m_builtRotation));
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
      m_shaped32 = Kept(Ratio, Rotation, std::move(shaped));
      m_output32 = Kept(Ratio, Rotation, m_screenOutput);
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
  // Short of memory for the full one, the copy is shown enlarged still.
  const TRect reduced = ReducedPart(source, m_screenOutput.size(), full);
  if ((reduced.Width() < dest.Width() || reduced.Height() < dest.Height()) &&
      m_pictureState == TPictureState::FullReady) {
    const QImage &fullOutput = PrintOutput();
    if (!fullOutput.isNull()) {
      StretchImage(canvas, dest, fullOutput, source);
      return;
    }
  }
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
  PaintPhoto(canvas, rect, TPagePhoto{reduced, full, crop}, &m_screenCopy);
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
  return TPictureMemory::Checked(
      flat.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32));
}
