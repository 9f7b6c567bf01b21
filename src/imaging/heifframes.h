#pragma once
// Inside the tolvane_heif module: the frame sizes that a HEIF or AVIF file's coded streams
// declare, read before libheif hands them to a decoder. The decoders (libde265, dav1d, aom)
// allocate a frame as the stream declares it, whatever size the file's boxes declare.

#include <cstddef>
#include <cstdint>

// Whether every frame that the file's decoder configurations and coded items declare is at most
// `maxWidth` by `maxHeight`: the HEVC sequence parameter sets of each hvcC, the AV1 sequence
// headers of each av1C and those that open each AV1 item's data. A configuration or sequence
// header that cannot be read is refused.
bool CodedFramesFit(const std::uint8_t *data, std::size_t size, std::uint64_t maxWidth, std::uint64_t maxHeight);
