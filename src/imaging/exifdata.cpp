// EXIF through libexif. libexif wants the block as a JPEG's APP1 segment holds it, behind the
// "Exif\0\0" header, and writes it back the same way.
#include "imaging/exifdata.h"

#include <cstdlib>
#include <memory>

#include <libexif/exif-data.h>

namespace {

const QByteArray kExifHeader("Exif\0\0", 6);

// Larger blocks do not fit a JPEG segment, and no camera writes them.
constexpr qsizetype kMaxExifBytes = 65533 - 6;

struct ExifDataUnref {
  void operator()(ExifData *data) const { exif_data_unref(data); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataUnref>;

// `exif` parsed with nothing added or dropped, so that writing it back keeps every tag.
ExifDataPtr Load(const QByteArray &exif) {
  if (exif.size() < 8 || exif.size() > kMaxExifBytes)
    return nullptr;
  if (!exif.startsWith("II*\0") && !exif.startsWith(QByteArray("MM\0*", 4)))
    return nullptr;
  ExifDataPtr data(exif_data_new());
  if (!data)
    return nullptr;
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
  exif_data_unset_option(data.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  const QByteArray block = kExifHeader + exif;
  exif_data_load_data(data.get(), reinterpret_cast<const unsigned char *>(block.constData()),
                      static_cast<unsigned int>(block.size()));
  return data;
}

// Sets a SHORT or LONG entry of `ifd` to `value`, where it exists.
void SetNumber(ExifData *data, ExifIfd ifd, ExifTag tag, unsigned value) {
  ExifEntry *entry = exif_content_get_entry(data->ifd[ifd], tag);
  if (!entry || entry->components != 1 || !entry->data)
    return;
  const ExifByteOrder order = exif_data_get_byte_order(data);
  if (entry->format == EXIF_FORMAT_SHORT && entry->size >= 2 && value <= 0xffff)
    exif_set_short(entry->data, order, ExifShort(value));
  else if (entry->format == EXIF_FORMAT_LONG && entry->size >= 4)
    exif_set_long(entry->data, order, ExifLong(value));
}

// Every orientation entry of the block, whatever its type and count, replaced by one SHORT of
// 1 in IFD0 where there was one: a viewer may read the first of several values, or a LONG, that
// this program's reader leaves aside, and would turn the upright picture again. An orientation
// misplaced in another directory goes. False when an entry could not be removed (no memory).
bool SetUpright(ExifData *data) {
  bool had = false;
  for (ExifContent *content : data->ifd) {
    while (ExifEntry *entry = content ? exif_content_get_entry(content, EXIF_TAG_ORIENTATION) : nullptr) {
      had = had || content == data->ifd[EXIF_IFD_0];
      const unsigned int before = content->count;
      exif_content_remove_entry(content, entry);
      if (content->count == before)
        return false;
    }
  }
  if (!had)
    return true;
  ExifEntry *entry = exif_entry_new();
  if (!entry)
    return true;
  exif_content_add_entry(data->ifd[EXIF_IFD_0], entry);
  exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
  if (entry->format == EXIF_FORMAT_SHORT && entry->components == 1 && entry->data && entry->size >= 2)
    exif_set_short(entry->data, exif_data_get_byte_order(data), 1);
  else
    exif_content_remove_entry(data->ifd[EXIF_IFD_0], entry);
  exif_entry_unref(entry);
  return true;
}

} // namespace

int ExifOrientation(const QByteArray &exif) {
  const ExifDataPtr data = Load(exif);
  if (!data)
    return 1;
  ExifEntry *entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (!entry || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 || entry->size < 2 || !entry->data)
    return 1;
  const int orientation = exif_get_short(entry->data, exif_data_get_byte_order(data.get()));
  return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

QByteArray ExifForUpright(const QByteArray &exif, QSize size) {
  const ExifDataPtr data = Load(exif);
  if (!data || size.isEmpty())
    return {};
  if (!SetUpright(data.get()))
    return {};
  SetNumber(data.get(), EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, unsigned(size.width()));
  SetNumber(data.get(), EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION, unsigned(size.height()));
  if (data->data) {
    free(data->data);
    data->data = nullptr;
    data->size = 0;
  }
  // The thumbnail's own directory goes with it.
  ExifContent *thumbnail = data->ifd[EXIF_IFD_1];
  while (thumbnail && thumbnail->count > 0)
    exif_content_remove_entry(thumbnail, thumbnail->entries[thumbnail->count - 1]);
  unsigned char *saved = nullptr;
  unsigned int savedSize = 0;
  exif_data_save_data(data.get(), &saved, &savedSize);
  QByteArray result;
  if (saved && savedSize > unsigned(kExifHeader.size()) && savedSize - kExifHeader.size() <= kMaxExifBytes)
    result = QByteArray(reinterpret_cast<const char *>(saved) + kExifHeader.size(),
                        qsizetype(savedSize - kExifHeader.size()));
  free(saved);
  return result;
}
