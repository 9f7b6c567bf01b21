// The frame sizes a HEIF or AVIF file's coded streams declare (heifframes.h): the boxes are
// walked here as far as they lead to them, and the parameter sets and sequence headers read up to
// their frame size.
//
// HEVC keeps its parameter sets in the hvcC box only. AV1 may put its sequence header in the
// av1C box (configOBUs, optional there) and puts one in each coded item's data, which the
// decoder reads in the end: both are bounded, the item's found through iinf and iloc. Only the
// OBUs before the item's first frame are read, so that a file of many items costs a few bytes
// each.
#include "imaging/heifframes.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// Reads bits, most significant first. Past the end it reads zeros and says so.
class BitReader {
public:
  explicit BitReader(std::vector<std::uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  BitReader(const std::uint8_t *data, std::size_t size) : m_bytes(data, data + size) {}
  std::uint32_t Bits(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
      const std::size_t byte = m_position / 8;
      const int bit = byte < m_bytes.size() ? (m_bytes[byte] >> (7 - m_position % 8)) & 1 : 0;
      m_overrun = m_overrun || byte >= m_bytes.size();
      value = value << 1 | std::uint32_t(bit);
      ++m_position;
    }
    return value;
  }
  void Skip(std::size_t count) { m_position += count; }
  // An unsigned Exp-Golomb number (AV1's uvlc is the same); more than 32 bits is damage.
  std::uint64_t Golomb() {
    int zeros = 0;
    while (Bits(1) == 0) {
      if (++zeros > 32 || m_overrun) {
        m_overrun = true;
        return 0;
      }
    }
    return ((std::uint64_t(1) << zeros) - 1) + Bits(zeros);
  }
  bool Overrun() const { return m_overrun || m_position > m_bytes.size() * 8; }

private:
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_position = 0;
  bool m_overrun = false;
};

// A NAL unit's payload without its emulation prevention bytes (0x03 after two zero bytes).
std::vector<std::uint8_t> NalPayload(const std::uint8_t *data, std::size_t size) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(size);
  int zeros = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (zeros >= 2 && data[i] == 3) {
      zeros = 0;
      continue;
    }
    zeros = data[i] == 0 ? zeros + 1 : 0;
    bytes.push_back(data[i]);
  }
  return bytes;
}

// The frame size an HEVC sequence parameter set declares (from its NAL header on): the size the
// decoder allocates, before any crop. False when it cannot be read.
bool SpsFrameSize(const std::uint8_t *nal, std::size_t size, std::uint64_t &width, std::uint64_t &height) {
  if (size < 3)
    return false;
  BitReader bits(NalPayload(nal + 2, size - 2));
  bits.Skip(4); // sps_video_parameter_set_id
  const int subLayers = int(bits.Bits(3));
  bits.Skip(1);
  bits.Skip(88 + 8); // the general profile and level
  bool profilePresent[8] = {}, levelPresent[8] = {};
  for (int i = 0; i < subLayers; ++i) {
    profilePresent[i] = bits.Bits(1);
    levelPresent[i] = bits.Bits(1);
  }
  if (subLayers > 0)
    bits.Skip(2 * std::size_t(8 - subLayers));
  for (int i = 0; i < subLayers; ++i)
    bits.Skip((profilePresent[i] ? 88 : 0) + (levelPresent[i] ? 8 : 0));
  bits.Golomb();          // sps_seq_parameter_set_id
  if (bits.Golomb() == 3) // chroma_format_idc
    bits.Skip(1);
  width = bits.Golomb();
  height = bits.Golomb();
  return !bits.Overrun();
}

// The largest frame an AV1 sequence header declares (its OBU payload): every frame of the
// sequence is at most max_frame_width_minus_1 + 1 by max_frame_height_minus_1 + 1. False when it
// cannot be read.
bool SequenceHeaderFrameSize(const std::uint8_t *payload, std::size_t size, std::uint64_t &width,
                             std::uint64_t &height) {
  BitReader bits(payload, size);
  bits.Skip(3 + 1); // seq_profile, still_picture
  if (bits.Bits(1)) {
    bits.Skip(5); // reduced_still_picture_header: seq_level_idx[0] alone
  } else {
    bool decoderModel = false;
    int bufferDelayBits = 0;
    if (bits.Bits(1)) { // timing_info_present_flag
      bits.Skip(32 + 32);
      if (bits.Bits(1)) // equal_picture_interval
        bits.Golomb();
      decoderModel = bits.Bits(1);
      if (decoderModel) {
        bufferDelayBits = int(bits.Bits(5)) + 1;
        bits.Skip(32 + 5 + 5);
      }
    }
    const bool displayDelay = bits.Bits(1);
    const int operatingPoints = int(bits.Bits(5)) + 1;
    for (int i = 0; i < operatingPoints && !bits.Overrun(); ++i) {
      bits.Skip(12); // operating_point_idc
      if (bits.Bits(5) > 7)
        bits.Skip(1); // seq_tier
      if (decoderModel && bits.Bits(1))
        bits.Skip(2 * std::size_t(bufferDelayBits) + 1);
      if (displayDelay && bits.Bits(1))
        bits.Skip(4);
    }
  }
  const int widthBits = int(bits.Bits(4)) + 1;
  const int heightBits = int(bits.Bits(4)) + 1;
  width = std::uint64_t(bits.Bits(widthBits)) + 1;
  height = std::uint64_t(bits.Bits(heightBits)) + 1;
  return !bits.Overrun();
}

std::uint64_t BigEndian(const std::uint8_t *p, int size) {
  std::uint64_t value = 0;
  for (int i = 0; i < size; ++i)
    value = value << 8 | p[i];
  return value;
}

// Reads the big-endian fields of a box's payload. Past the end it reads zeros and says so.
class FieldReader {
public:
  FieldReader(const std::uint8_t *data, std::size_t size) : m_data(data), m_size(size) {}
  std::uint64_t Read(int bytes) {
    if (std::size_t(bytes) > m_size - m_at) {
      m_overrun = true;
      m_at = m_size;
      return 0;
    }
    const std::uint64_t value = BigEndian(m_data + m_at, bytes);
    m_at += std::size_t(bytes);
    return value;
  }
  std::size_t Position() const { return m_at; }
  bool Overrun() const { return m_overrun; }

private:
  const std::uint8_t *m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
  bool m_overrun = false;
};

// Calls `found(type, payload, payloadSize)` for each box in [data, data + size), until it
// returns false; false when a box runs past the end.
template <typename Found>
bool ForEachBox(const std::uint8_t *data, std::size_t size, Found found) {
  std::size_t at = 0;
  while (size - at >= 8) {
    std::uint64_t boxSize = BigEndian(data + at, 4);
    const std::uint32_t type = std::uint32_t(BigEndian(data + at + 4, 4));
    std::size_t header = 8;
    if (boxSize == 1) {
      if (size - at < 16)
        return false;
      boxSize = BigEndian(data + at + 8, 8);
      header = 16;
    } else if (boxSize == 0) {
      boxSize = size - at;
    }
    if (boxSize < header || boxSize > size - at)
      return false;
    if (!found(type, data + at + header, std::size_t(boxSize - header)))
      return true;
    at += std::size_t(boxSize);
  }
  return true;
}

constexpr std::uint32_t FourCC(const char (&name)[5]) {
  return std::uint32_t(std::uint8_t(name[0])) << 24 | std::uint32_t(std::uint8_t(name[1])) << 16 |
         std::uint32_t(std::uint8_t(name[2])) << 8 | std::uint32_t(std::uint8_t(name[3]));
}

// Whether the sequence parameter sets of an hvcC box declare frames of at most `maxWidth` by
// `maxHeight`; false when the box cannot be read.
bool HevcConfigFits(const std::uint8_t *hvcc, std::size_t length, std::uint64_t maxWidth, std::uint64_t maxHeight) {
  if (length < 23)
    return false;
  std::size_t at = 23;
  const int arrays = hvcc[22];
  for (int a = 0; a < arrays; ++a) {
    if (length - at < 3)
      return false;
    const int type = hvcc[at] & 0x3f;
    const std::size_t units = std::size_t(BigEndian(hvcc + at + 1, 2));
    at += 3;
    for (std::size_t u = 0; u < units; ++u) {
      if (length - at < 2)
        return false;
      const std::size_t nalSize = std::size_t(BigEndian(hvcc + at, 2));
      at += 2;
      if (nalSize > length - at)
        return false;
      std::uint64_t width = 0, height = 0;
      if (type == 33 && (!SpsFrameSize(hvcc + at, nalSize, width, height) || width > maxWidth || height > maxHeight))
        return false;
      at += nalSize;
    }
  }
  return true;
}

enum ObuType : int { kSequenceHeader = 1, kFrameHeader = 3, kTileGroup = 4, kFrame = 6 };

// Whether the AV1 sequence headers among the OBUs in [data, data + size) declare frames of at most
// `maxWidth` by `maxHeight`; with `untilFrame`, only those before the first frame are read. False
// when a sequence header cannot be read or an OBU runs past the end.
bool SequenceHeadersFit(const std::uint8_t *data, std::size_t size, bool untilFrame, std::uint64_t maxWidth,
                        std::uint64_t maxHeight) {
  std::size_t at = 0;
  while (at < size) {
    const int type = data[at] >> 3 & 0xf;
    const bool extension = data[at] & 4;
    const bool sized = data[at] & 2;
    at += extension ? 2 : 1;
    if (at > size)
      return false;
    // Without its size field, an OBU runs to the end of the data.
    std::uint64_t payload = size - at;
    if (sized) {
      payload = 0;
      for (int i = 0;; ++i) {
        if (i == 8 || at >= size)
          return false;
        const std::uint8_t byte = data[at++];
        payload |= std::uint64_t(byte & 0x7f) << (7 * i);
        if (!(byte & 0x80))
          break;
      }
      if (payload > size - at)
        return false;
    }
    if (untilFrame && (type == kFrameHeader || type == kTileGroup || type == kFrame))
      return true;
    std::uint64_t width = 0, height = 0;
    if (type == kSequenceHeader && (!SequenceHeaderFrameSize(data + at, std::size_t(payload), width, height) ||
                                    width > maxWidth || height > maxHeight))
      return false;
    at += std::size_t(payload);
  }
  return true;
}

// Where an item's data begins: its first extent, in the file (construction method 0) or in the
// idat box (1).
struct ItemExtent {
  int method = 0;
  std::uint64_t offset = 0;
  std::uint64_t length = 0; // 0: to the end
};

// The first extent of each item of an iloc box (its payload); false when it cannot be read.
bool ReadLocations(const std::uint8_t *payload, std::size_t length, std::map<std::uint32_t, ItemExtent> &items) {
  FieldReader fields(payload, length);
  const int version = int(fields.Read(4) >> 24);
  const int sizes = int(fields.Read(2));
  const int offsetSize = sizes >> 12, lengthSize = sizes >> 8 & 15, baseSize = sizes >> 4 & 15;
  const int indexSize = version == 1 || version == 2 ? sizes & 15 : 0;
  for (const int fieldSize : {offsetSize, lengthSize, baseSize, indexSize}) {
    if (fieldSize != 0 && fieldSize != 4 && fieldSize != 8)
      return false;
  }
  const std::uint64_t count = fields.Read(version < 2 ? 2 : 4);
  for (std::uint64_t i = 0; i < count && !fields.Overrun(); ++i) {
    ItemExtent item;
    const auto id = std::uint32_t(fields.Read(version < 2 ? 2 : 4));
    if (version == 1 || version == 2)
      item.method = int(fields.Read(2) & 15);
    const bool external = fields.Read(2) != 0; // data_reference_index: another file
    const std::uint64_t base = fields.Read(baseSize);
    const std::uint64_t extents = fields.Read(2);
    for (std::uint64_t e = 0; e < extents && !fields.Overrun(); ++e) {
      fields.Read(indexSize);
      const std::uint64_t offset = fields.Read(offsetSize);
      const std::uint64_t extentLength = fields.Read(lengthSize);
      if (e > 0 || external)
        continue;
      if (offset > UINT64_MAX - base)
        return false;
      item.offset = base + offset;
      item.length = extentLength;
      items.emplace(id, item);
    }
  }
  return !fields.Overrun();
}

// The AV1 items of an iinf box (its payload).
void ReadAv1Items(const std::uint8_t *payload, std::size_t length, std::set<std::uint32_t> &items) {
  FieldReader header(payload, length);
  header.Read(header.Read(4) >> 24 == 0 ? 2 : 4); // version and flags, entry_count
  if (header.Overrun())
    return;
  ForEachBox(payload + header.Position(), length - header.Position(),
             [&](std::uint32_t type, const std::uint8_t *infe, std::size_t size) {
               FieldReader fields(infe, size);
               const int version = int(fields.Read(4) >> 24);
               if (type != FourCC("infe") || version < 2)
                 return true;
               const auto id = std::uint32_t(fields.Read(version == 2 ? 2 : 4));
               fields.Read(2); // item_protection_index
               if (fields.Read(4) == FourCC("av01") && !fields.Overrun())
                 items.insert(id);
               return true;
             });
}

} // namespace

bool CodedFramesFit(const std::uint8_t *data, std::size_t size, std::uint64_t maxWidth, std::uint64_t maxHeight) {
  bool fit = true;
  std::set<std::uint32_t> av1Items;
  std::map<std::uint32_t, ItemExtent> locations;
  const std::uint8_t *idat = nullptr;
  std::size_t idatSize = 0;
  const auto properties = [&](std::uint32_t type, const std::uint8_t *payload, std::size_t length) {
    if (type == FourCC("hvcC"))
      fit = HevcConfigFits(payload, length, maxWidth, maxHeight);
    else if (type == FourCC("av1C")) // the configOBUs follow four bytes of fields
      fit = length >= 4 && SequenceHeadersFit(payload + 4, length - 4, false, maxWidth, maxHeight);
    return fit;
  };
  const auto iprp = [&](std::uint32_t type, const std::uint8_t *payload, std::size_t length) {
    if (type == FourCC("ipco") && !ForEachBox(payload, length, properties))
      fit = false;
    return fit;
  };
  const auto meta = [&](std::uint32_t type, const std::uint8_t *payload, std::size_t length) {
    if (type == FourCC("iprp") && !ForEachBox(payload, length, iprp))
      fit = false;
    else if (type == FourCC("iinf"))
      ReadAv1Items(payload, length, av1Items);
    else if (type == FourCC("iloc") && !ReadLocations(payload, length, locations))
      fit = false;
    else if (type == FourCC("idat")) {
      idat = payload;
      idatSize = length;
    }
    return fit;
  };
  ForEachBox(data, size, [&](std::uint32_t type, const std::uint8_t *payload, std::size_t length) {
    if (type == FourCC("meta") && (length < 4 || !ForEachBox(payload + 4, length - 4, meta)))
      fit = false;
    return fit;
  });
  // The sequence header that opens each AV1 item's data. Data that lies outside the file or
  // idat is refused, as libheif refuses it.
  for (const std::uint32_t id : av1Items) {
    const auto found = locations.find(id);
    if (!fit || found == locations.end() || found->second.method > 1)
      continue;
    const ItemExtent &extent = found->second;
    const std::uint8_t *within = extent.method == 0 ? data : idat;
    const std::size_t withinSize = extent.method == 0 ? size : idatSize;
    if (!within || extent.offset > withinSize)
      return false;
    const std::uint64_t rest = withinSize - extent.offset;
    const std::uint64_t length = extent.length == 0 ? rest : extent.length;
    if (length > rest)
      return false;
    fit = SequenceHeadersFit(within + extent.offset, std::size_t(length), true, maxWidth, maxHeight);
  }
  return fit;
}
