#include "framework/PackFile.h"

#include <cstring>
#include <vector>

#include "platform/sys/Clock.h"
#include "platform/sys/File.h"

std::string PackKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

CPackFile::CPackFile(PackReadPolicy policy) : policy_(policy) {}

CPackFile::~CPackFile() = default;

bool CPackFile::Open(const std::string& path) {
  path_ = path;
  return ReadIndex();
}

bool CPackFile::ReadIndex() {
  // Cleared before anything can fail, so a failed Open leaves no entries of an earlier package.
  index_.clear();
  recordCount_ = 0;
  auto file = platform::OpenFile(path_, "rb");
  if (!file) return false;
  uint8_t header[kPackHeaderSize];
  if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) return false;
  if (std::memcmp(header, kPackMagic, sizeof kPackMagic) != 0) return false;
  recordCount_ = static_cast<int32_t>(ReadLe32(header + 4));
  // A count of zero, or one with the top bit set and so negative here, opens successfully as an
  // empty package.
  if (recordCount_ <= 0) return true;

  if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long fileSize = std::ftell(file.get());
  // Three records need 8 + 3 * 136 = 416 bytes. Checking this against the file size first keeps a
  // bogus count from causing a huge allocation; a failed ftell, -1, is refused too.
  const long indexEnd = static_cast<long>(kPackHeaderSize) + static_cast<long>(recordCount_) * static_cast<long>(kPackRecordSize);
  if (fileSize < indexEnd || std::fseek(file.get(), kPackHeaderSize, SEEK_SET) != 0) return false;

  std::vector<uint8_t> records(static_cast<size_t>(recordCount_) * kPackRecordSize);
  if (std::fread(records.data(), 1, records.size(), file.get()) != records.size()) return false;
  // The header is plain but the records are scrambled, so this has to come before the search for
  // the name's NUL.
  PackUnscrambleBuffer(records.data(), records.size());

  for (int32_t i = 0; i < recordCount_; ++i) {
    const uint8_t* record = records.data() + static_cast<size_t>(i) * kPackRecordSize;
    const void* nul = std::memchr(record, 0, kPackNameFieldSize);
    if (nul == nullptr) continue;
    const auto nameLength = static_cast<size_t>(static_cast<const uint8_t*>(nul) - record);
    PackEntry entry;
    entry.storedName.assign(reinterpret_cast<const char*>(record), nameLength);
    entry.name = PackKey(entry.storedName);
    entry.size = static_cast<int32_t>(ReadLe32(record + kPackNameFieldSize));
    entry.offset = static_cast<int32_t>(ReadLe32(record + kPackNameFieldSize + 4));
    // Offsets count from the start of the file, and an entry ending exactly at its end is kept.
    // Skipped records still count in recordCount_, which can therefore exceed the size of the
    // index.
    if (entry.size < 0 || entry.offset < 0 || static_cast<long>(entry.offset) + entry.size > fileSize) continue;
    // Of records whose names differ only in ASCII case, the last one wins.
    index_[entry.name] = entry;
  }
  return true;
}

int32_t CPackFile::GetSize(const std::string& name) const {
  const auto it = index_.find(PackKey(name));
  if (it == index_.end()) return policy_ == PackReadPolicy::Installer ? 0 : -1;
  return it->second.size;
}

// One pass: open, position, read. With retries, each step is tried up to ten times with a pause
// after each failure, and a failed pass pauses once more before the next.
bool CPackFile::ReadOnce(const PackEntry& entry, uint8_t* buffer, bool withRetries) const {
  auto file = platform::OpenFile(path_, "rb");
  if (!file) return false;
  std::setvbuf(file.get(), nullptr, _IONBF, 0);  // whole entries: no copy through a stream buffer
  const int attempts = withRetries ? kPackAttemptsPerStep : 1;
  bool positioned = false;
  for (int a = 0; a < attempts && !positioned; ++a) {
    positioned = std::fseek(file.get(), entry.offset, SEEK_SET) == 0;
    if (!positioned && withRetries) platform::SleepMs(kPackRetryPauseMs);
  }
  if (!positioned) {
    // Closed before the pause, so the file is not held open while waiting.
    file.reset();
    if (withRetries) platform::SleepMs(kPackRetryPauseMs);
    return false;
  }
  bool complete = false;
  for (int a = 0; a < attempts && !complete; ++a) {
    // The first attempt reads where the positioning left it; each later one starts again there.
    complete = (a == 0 || std::fseek(file.get(), entry.offset, SEEK_SET) == 0) &&
               std::fread(buffer, 1, static_cast<size_t>(entry.size), file.get()) == static_cast<size_t>(entry.size);
    if (!complete && withRetries) platform::SleepMs(kPackRetryPauseMs);
  }
  file.reset();
  if (!complete && withRetries) platform::SleepMs(kPackRetryPauseMs);
  return complete;
}

int32_t CPackFile::Read(const std::string& name, void* buffer) const {
  const auto it = index_.find(PackKey(name));
  if (it == index_.end()) return -1;
  const PackEntry& entry = it->second;
  auto* bytes = static_cast<uint8_t*>(buffer);
  bool done = false;
  if (policy_ == PackReadPolicy::Installer) {
    done = ReadOnce(entry, bytes, false);
  } else {
    // If the file opens and seeks but each read fails, a pass pauses 10 + 1 times, 1.1 seconds,
    // and ten passes block the caller for about 11 seconds. A failed open ends its pass without a
    // pause.
    for (int pass = 0; pass < kPackReadPasses && !done; ++pass) done = ReadOnce(entry, bytes, true);
  }
  if (!done) return -1;
  // After a failure the buffer may hold part of the entry, still scrambled, so callers must go by
  // the result. An empty entry succeeds with 0.
  PackUnscrambleBuffer(bytes, static_cast<size_t>(entry.size));
  return entry.size;
}
