/*
 * Looks a result up in a fixed table and logs the name that matches. Codes are compared as
 * unsigned, because failure values have the top bit set; they all differ, so at most one matches.
 */
#include "framework/CheckHR.h"

#include "framework/Log.h"

void CheckHR(platform::HResult hr) {
  struct Named {
    uint32_t code;
    const char* name;
  };
  static constexpr Named kNames[] = {
      {0x80004003, "E_POINTER"},
      {0x80004005, "E_FAIL"},
      {0x8000FFFF, "E_UNEXPECTED"},
      {0x8007000E, "E_OUTOFMEMORY"},
      {0x80070057, "E_INVALIDARG"},
      {0x8876017C, "D3DERR_OUTOFVIDEOMEMORY"},
      {0x8876086A, "D3DERR_NOTAVAILABLE"},
      {0x8876086C, "D3DERR_INVALIDCALL"},
      {0x88760B59, "D3DXERR_INVALIDDATA"},
  };
  for (const Named& n : kNames)
    if (static_cast<uint32_t>(hr) == n.code) Log(2, n.name);
}
