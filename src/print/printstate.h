#pragma once
// The one print state of the program: the active paper, margin and options, the current image
// in its three stages (as read, brought to its forced aspect, turned), and the preview's scale.
// The print page writes it, the preview and the print jobs draw with it. Created by main before
// the first window and handed to those who use it.

#include "imaging/screendecode.h"
#include "print/geometry.h"
#include "print/pagepaint.h"
#include "print/printermedia.h"
#include "print/sheet.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QPainter;
class TPictureLoader;
class TPrintState;

// Raised by Rotate90 for a bitmap or an angle it cannot turn.
class EBitmapError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The memory of the pictures that the print stages make (shaped, turned, converted for the
// printer or a file). QImage answers a picture whose memory cannot be had (a photo of a hundred
// million pixels on a loaded system) with a null image, which the stages pass on as "could not
// be made", never as the picture before the step. Tests have pictures past a size refused as
// if memory had run out through PictureMemoryTestSeam (tests/support/picturememoryseam.h).
class TPictureMemory {
public:
  // `made` as it came, or a null image when its memory is refused.
  static QImage Checked(QImage made);

private:
  friend struct PictureMemoryTestSeam;
  static inline std::atomic<qint64> s_refusedFrom{0}; // pixels from which pictures are refused; 0: none
};

// A new bitmap holding `bitmap` (24 bits per pixel) turned counter-clockwise by `angle` degrees,
// a non-negative multiple of 90.
QImage Rotate90(int angle, const QImage &bitmap);

// One stage of the current image (Source, Shaped or Output) as the rest of the program reads
// it. Its size is always known; its full-resolution pixels are made the first time something
// reads them (printing, saving, copying), waiting for the background decode of the photo when
// it is still running. Reading it as a QImage gives those full-resolution pixels.
class TImageStage {
public:
  enum Which { kSource, kShaped, kOutput };
  TImageStage(const TPrintState &state, Which which) : m_state(state), m_which(which) {}
  TImageStage(const TImageStage &) = delete;
  TImageStage &operator=(const TImageStage &) = delete;

  const QImage &get() const;
  operator const QImage &() const { return get(); }

  // Answered without making the pixels.
  QSize size() const;
  int width() const { return size().width(); }
  int height() const { return size().height(); }
  QRect rect() const { return QRect(QPoint(0, 0), size()); }
  bool isNull() const { return size().isEmpty(); }

  QImage::Format format() const { return get().format(); }
  int depth() const { return get().depth(); }
  QRgb pixel(int x, int y) const { return get().pixel(x, y); }
  QColor pixelColor(int x, int y) const { return get().pixelColor(x, y); }
  qint64 cacheKey() const { return get().cacheKey(); }
  QImage copy(const QRect &r = QRect()) const { return get().copy(r); }
  QImage convertToFormat(QImage::Format f) const { return get().convertToFormat(f); }
  bool save(const QString &fileName, const char *format = nullptr, int quality = -1) const {
    return get().save(fileName, format, quality);
  }
  bool operator==(const QImage &other) const { return get() == other; }

protected:
  const TPrintState &m_state;
  Which m_which;
};

// The image as read or pasted: assigning a bitmap replaces it (and its screen copy).
class TSourceStage : public TImageStage {
public:
  explicit TSourceStage(TPrintState &state) : TImageStage(state, kSource), m_owner(state) {}
  TSourceStage &operator=(const QImage &image);
  void fill(const QColor &color);
  void fill(Qt::GlobalColor color) { fill(QColor(color)); }

private:
  TPrintState &m_owner;
};

// A picture to show at once and, when it is a reduced copy, the way to make the full one.
struct TSourcePicture {
  QImage screen;  // what the screen shows; the full picture itself when `full` is unset
  QSize fullSize; // the size of the full picture
  int depth = 0;  // the colour depth its file declares
  // Makes the full picture; run on a loader's worker, it gives up (no picture) once `cancel` is set.
  std::function<std::optional<QImage>(const std::atomic<bool> &cancel)> full;
  QByteArray exif{}; // the EXIF block of its file (TIFF header on), empty for none
};

// What is asked of the current picture at full resolution.
enum class TFullPictureUse { Print, Save, Copy };

// How far the current picture is read. A photo shown from a reduced copy is ScreenReady while
// its full picture is decoded by the loader, then FullReady, or Failed when that decode gives no
// picture (the full-resolution stages are then the screen copy enlarged: FullPictureMissing).
// A picture given whole (a small file, a pasted image) is FullReady at once.
enum class TPictureState { ScreenReady, FullReady, Failed };

class TPrintState : public QObject {
  Q_OBJECT
public:
  // `screenDpi` is the screen's logical resolution in pixels per inch. The full pictures are
  // decoded by `loader` (the program's one picture loader), or by a loader of the state's own
  // when none is given.
  explicit TPrintState(double screenDpi = 96.0, TPictureLoader *loader = nullptr);
  ~TPrintState() override;
  TPrintState(const TPrintState &) = delete;
  TPrintState &operator=(const TPrintState &) = delete;

  // Paper and options; lengths in tenths of a millimetre.
  int ShortSide = 0;
  int LongSide = 0;
  int Margin = 0;
  TSheetOptions Sheet; // several photos on one sheet (one per sheet by default)
  QString Caption;     // the shown photo's file name, under it on a grid with captions
  bool Landscape = false;
  quint8 Crop = 0;  // 0 whole image, 1 cropped to fill
  quint8 Ratio = 0; // 0 own aspect, 1 forced 4:3, 2 forced 16:9
  int Rotation = 0; // quarter turns to the left, 0 to 3
  // The media of the chosen printer, as far as they are known: where one matches the paper, the
  // job prints on it, and the page is laid out on its real size (see PreviewPageTenths).
  PrinterDescription Media;

  TSourceStage Source{*this};                      // the image as read or pasted
  int SourceDepth = 0;                             // the colour depth its file declares, for the depth text
  QByteArray SourceExif;                           // the EXIF block of its file, for saving; empty for a pasted image
  TImageStage Shaped{*this, TImageStage::kShaped}; // Source brought to the forced aspect (24 bits)
  TImageStage Output{*this, TImageStage::kOutput}; // Shaped turned by Rotation (24 bits)

  float Zoom = 1.0f;
  float Correction = 0.0f;
  int PageWidth = 0;
  int PageHeight = 0;
  float ScreenScale = 0.0f;

  // Run at the end of Rebuild; the preview window sets it to refresh itself when visible.
  std::function<void()> OnRebuilt;

  // Recomputes Shaped and Output from Source, Ratio and Rotation, then runs OnRebuilt. The
  // screen's copies are made at once; the full-resolution ones when they are first read.
  void Rebuild();

  // The loader that decodes pictures for this state and for those who show and print it.
  TPictureLoader &Loader() const;

  // Makes `picture` the current image (SourceDepth included). When it comes with a way to make
  // the full picture, that runs at once on the loader's workers; a decode still running for the
  // image before is abandoned.
  void SetSource(TSourcePicture picture);
  // The current picture's state, as far as the user-interface thread knows it; never waits.
  TPictureState PictureState() const { return m_pictureState; }
  // The pixels across the short side of a photo that the screen needs at the current paper and
  // zoom: what a reduced copy must hold for the preview to show it sharp.
  int ScreenShortSide() const;
  // The copy of Source that the screen shows (the full picture itself when there is no other).
  const QImage &ScreenSource() const;
  // Output at full resolution as 32-bit RGB (QImage::Format_RGB32), for the printer; an empty
  // image when there is not memory enough to make it (see FullResolutionProblem).
  const QImage &PrintOutput() const;
  // Waits for a background decode of Source, if one runs; the window goes on painting and
  // answering meanwhile, but takes no key or click (see TPictureLoader::Await).
  void WaitForSource() const;
  // While held, a new Source's full picture is not decoded ahead by the loader, but
  // only once something reads it (or the hold ends): "Imprimer tout" shows each photo from its
  // screen copy and prints it from a picture of its own, and a full decode of every photo
  // shown would only take the processor from it. Holds nest: decoding ahead resumes when each
  // hold has ended.
  void HoldFullDecodes(bool hold);
  // A Source's full picture waits for the holds to end (or for something to read it).
  bool FullDecodeWaiting() const { return m_heldFull != nullptr; }
  // Waits like WaitForSource, then answers whether the full picture could not be made (the
  // decode failed, short of memory, say): the full-resolution stages are then the screen's copy
  // enlarged, which must not be printed or saved as if it were the photo.
  bool FullPictureMissing() const;
  // What the user is told of the image `name` when what `use` hands over cannot be made at full
  // resolution, empty when it can (and has then been made): the full picture missing, or too
  // little memory to shape, turn or convert it for the printer (Print) or the file (Save). The
  // stage is then an empty image, never printed nor written in the photo's place. Copying hands
  // over the picture as read, which no step of the stages touches.
  QString FullResolutionProblem(const QString &name, TFullPictureUse use) const;
  // The preview's drawing: Output placed into `rect` on the screen as DrawImage places it (the
  // rectangles come from the full-resolution sizes), its pixels taken from the screen's copy,
  // or from the full picture where the copy is too coarse for `rect` and the full picture is
  // ready. It never waits for the decode.
  void DrawScreenOutput(QPainter &canvas, const TRect &rect, bool crop);

  // Preview pixels for a length in tenths of a millimetre.
  int ToScreen(int t) const;

  // Draws `bitmap` into `rect`: whole and fitted, or cropped to fill it. Nothing is drawn into
  // a rectangle without positive width and height.
  void DrawImage(QPainter &canvas, const TRect &rect, const QImage &bitmap, bool crop);
  // Draws `reduced`, a picture of `full` pixels at a reduced scale, exactly where DrawImage
  // places the full one: the rectangles come from `full`, the pixels from the reduced copy.
  void DrawReduced(QPainter &canvas, const TRect &rect, const QImage &reduced, QSize full, bool crop);

  // Copies the `source` part of `bitmap` onto `dest`: exactly as given on a printer, smoothly
  // down-scaled on the screen. The screen copy is kept, so repainting the same part at the same
  // size does not rescale the full-size bitmap again.
  void StretchImage(QPainter &canvas, const TRect &dest, const QImage &bitmap, const TRect &source);

  // Output as the screen shows it: a reduced copy, or the full picture when there is no other.
  const QImage &ScreenOutput() const { return m_screenOutput; }
  // The scaled copy the screen path keeps (empty before the first screen drawing).
  const QImage &ScreenCopyImage() const { return m_screenCopy.scaled; }

signals:
  // The current picture's state was set: by SetSource for a new picture, and once more when
  // its full decode ends (FullReady or Failed), always on the thread the state lives on (the
  // user-interface thread), never from a worker. A decode abandoned for a newer picture
  // reports nothing.
  void PictureStateChange(TPictureState state);

private:
  friend class TImageStage;
  friend class TSourceStage;
  struct PendingDecode;

  QSize StageSize(TImageStage::Which which) const;
  const QImage &Shaped32() const;
  const QImage &StageImage(TImageStage::Which which) const;
  const QImage &FullSource() const;
  // Takes the pending decode's result, waiting for it if it is still running.
  void TakeFullPicture() const;
  void ReplaceSource(QImage image);
  void CancelPending();
  using FullDecode = std::function<std::optional<QImage>(const std::atomic<bool> &cancel)>;
  void StartFullDecode(FullDecode full) const;
  // The end of a full decode, on the state's thread.
  void FullDecodeEnded(const std::shared_ptr<PendingDecode> &job);

  TScaledCopy m_screenCopy;

  // The current image: its full picture when known, the decode making it, its screen copy.
  mutable QImage m_full;
  mutable TPictureState m_pictureState = TPictureState::FullReady; // Failed: m_full is the screen copy enlarged
  mutable std::shared_ptr<PendingDecode> m_pending;
  int m_holds = 0;               // HoldFullDecodes(true) not yet ended
  mutable FullDecode m_heldFull; // the full decode of a Source set while decodes were held
  QSize m_fullSize;
  QImage m_screen;
  quint64 m_generation = 0; // changes with every new Source

  // Full-resolution stages, made on demand, each remembering what it was made from.
  struct Made {
    quint64 generation = 0;
    int ratio = -1;
    int rotation = -1;
    QImage image;
    bool matches(quint64 g, int r, int q) const { return generation == g && ratio == r && rotation == q; }
  };
  // `image` made for those options; a picture that could not be made is not kept, so that the
  // next reading tries again (the user may have freed memory meanwhile).
  Made Kept(int ratio, int rotation, QImage image) const {
    return image.isNull() ? Made{} : Made{m_generation, ratio, rotation, std::move(image)};
  }
  mutable Made m_shaped32, m_output32, m_shaped24, m_output24;
  QImage m_screenOutput; // Output at the screen copy's scale, made by Rebuild
  int m_builtRatio = 0;  // the options of the last Rebuild
  int m_builtRotation = 0;

  mutable std::unique_ptr<TPictureLoader> m_ownLoader; // when none was given, made when first needed
  mutable TPictureLoader *m_loader;
  mutable bool m_takingFull = false; // a full picture is being waited for
};

// The short side the preview needs with the built-in paper and zoom, on a screen of `screenDpi`.
int DefaultScreenShortSide(double screenDpi);

// `reduced`, a copy of a `fullSource` picture at a reduced scale, brought to the shape that
// Ratio `ratio` gives the full picture, at the same scale (32-bit).
QImage ReducedShaped(const QImage &reduced, QSize fullSource, int ratio);

// `image` (32-bit) turned counter-clockwise by `quarters` quarter turns, as Rotate90 turns.
QImage TurnedQuarters(const QImage &image, int quarters);

// The size Rebuild gives Shaped for a `w` by `h` image and a Ratio.
QSize ShapedSize(int w, int h, int ratio);

// The colour-depth text of the print page: "1 bit", "8 bits " and so on, or empty.
QString DepthText(int depth);

// The screen correction a stored or typed value gives: a value that is no number, or none
// above zero, takes the setting's default; any other is held to a range in which the preview
// keeps a sane size.
inline constexpr float kDefaultCorrection = 0.8f;
inline constexpr float kMinCorrection = 0.1f;
inline constexpr float kMaxCorrection = 4.0f;
float SaneCorrection(float x);
// What the user is told when the full picture of the image `name` could not be made for what
// was asked of it: printing, saving or copying.
QString FullPictureMissingMessage(const QString &name, TFullPictureUse use);
// What the user is told when the image `name`, its full picture decoded, could not be shaped,
// turned or converted at full resolution for printing or saving: memory ran short.
QString FullOutputMissingMessage(const QString &name, TFullPictureUse use);
