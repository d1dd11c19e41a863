/*
 * Turns a span's drawing state into a table index and returns the span and rectangle kernels
 * stored there, from the AVX2 table if the processor has it and it is allowed, otherwise from the
 * SSE2 one.
 */
#include "platform/gfx/SpanKernels.h"

#include <atomic>
#include <cstddef>

#include "platform/gfx/SpanKernelShapes.h"

namespace platform {
namespace {

using namespace span_detail;

std::atomic<bool> g_avx2Allowed{true};

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// The table index of the state's kernel, and whether to take AVX2.
size_t KernelIndex(const SpanState& state, bool texels, bool depth) {
  Source source = Source::kFlat;
  if (texels)
    source = !state.modulate                             ? Source::kTexels
             : (state.tint & 0x00FFFFFFu) == 0x00FFFFFFu ? Source::kFadedTexels
                                                         : Source::kTintedTexels;
  // zPass 3 is the less and equal bits together. With flat colour, blend 0 and z write on, that
  // gives index 1 * 10 + 1 = 11.
  const DepthTest zTest = !depth || !state.zTest ? DepthTest::kNone
                          : state.zPass == 3     ? DepthTest::kLessEqual
                                                 : DepthTest::kTable;
  // Without a depth row the write bit is dropped, so the chosen kernel never touches depth.
  return static_cast<size_t>(ShapeNumber(source, state.blend, zTest, depth && state.zWrite));
}

}  // namespace

bool SpanKernelsUseAvx2() { return g_avx2Allowed.load(std::memory_order_relaxed) && HasAvx2(); }

SpanKernels SelectSpanKernels(const SpanState& state, bool texels, bool depth) {
  const size_t index = KernelIndex(state, texels, depth);
  const SpanKernelTable& table = SpanKernelsUseAvx2() ? Avx2SpanKernels() : Sse2SpanKernels();
  return {table.span[index], table.rect[index]};
}

void SetSpanKernelsAvx2(bool enabled) { g_avx2Allowed = enabled; }

}  // namespace platform

