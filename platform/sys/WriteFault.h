#pragma once
// Test faults of the layer's writing calls (WriteFileReplacing, WriteText, CopyFile and the
// calls below a base folder): CI runs as root, where a read-only folder stops no write, so tests
// make a write fail through here, as a full disk would.
namespace platform {

// The next count writes fail; 0 clears what is left.
void FailNextWritesForTest(int count);

// Asked by each writing call before it writes: true (and one fault fewer) when it is to fail.
bool TakeWriteFault();

}  // namespace platform
