// Any bytes as text.dat: the reader takes whole records only, and what it takes writes back to
// records that read the same.
#include <cstdint>
#include <cstdlib>

#include "adv/scene/ReadTextRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ReadTextMap map;
  DecodeReadText(data, size, map);
  const std::string bytes = EncodeReadText(map);
  ReadTextMap again;
  DecodeReadText(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), again);
  if (again != map) std::abort();
  return 0;
}
