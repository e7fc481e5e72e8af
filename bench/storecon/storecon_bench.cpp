// Saves a container of 1,000 streams totalling 256 MB, reopens it and reads
// every stream back, and prints the rates beside a plain write of the same
// bytes to one file (write, fsync). Usage: bench_storecon [folder] [MB]
// (default: /tmp, 256).

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "storecon/storage_container.h"
#include "storecon/storecon.h"

namespace {

// Measures on the steady clock, so a change of the system time during a run cannot bend the rates.
double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir = argc > 1 ? argv[1] : "/tmp";
  size_t totalMb = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 256;
  const size_t kStreams = 1000;
  // Integer division drops the remainder: 256 MB is 268,435,456 bytes, which gives 268,435 per
  // stream and leaves 456 out. The rates therefore use mb, computed from each * kStreams, and not
  // the requested size.
  const size_t each = totalMb * 1024 * 1024 / kStreams;
  std::vector<uint8_t> bytes(each);
  // The product is formed before the shift, and the cast keeps its bits 24 to 31, so the fill
  // varies but is the same on every run. For i = 1 the byte is 158.
  for (size_t i = 0; i < each; ++i) bytes[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  const double mb = static_cast<double>(each * kStreams) / (1024 * 1024);

  std::string plain = dir + "/bench_storecon_plain.bin";
  auto t0 = std::chrono::steady_clock::now();
  int fd = ::open(plain.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  for (size_t i = 0; i < kStreams && fd >= 0; ++i)
    if (::write(fd, bytes.data(), each) != static_cast<ssize_t>(each)) return 1;
  ::fsync(fd);
  ::close(fd);
  // Taken after fsync and close, so the baseline includes flushing the data; the unlink is not
  // timed.
  double plainSeconds = Seconds(t0);
  ::unlink(plain.c_str());

  TXFileDescriptor file(TXString(dir + "/bench_storecon.rep"));
  (void)file.Remove();
  std::unique_ptr<TXStorageContainer> c(TXStorageContainer::Open(&file, 2, 0, 1));
  if (!c) return 1;
  // Stream i goes into sub-storage i % 10, so stream37 lies in S7. The read loop rebuilds the same
  // names and must follow any change here.
  for (size_t i = 0; i < kStreams; ++i) {
    TXStorage* s = c->OpenOrCreateSubStorage(TXString("S" + std::to_string(i % 10)));
    TXStorageStream* st = s->CreateStream(TXString("stream" + std::to_string(i)));
    st->GetOutputStream()->Write(bytes.data(), each);
    (void)s->CloseStream(st);
    (void)c->CloseSubStorage(s);
  }
  // The clock starts after the streams are filled, so the save time covers Commit alone.
  t0 = std::chrono::steady_clock::now();
  if (c->Commit().Failed()) return 1;
  double saveSeconds = Seconds(t0);
  c.reset();

  t0 = std::chrono::steady_clock::now();
  c.reset(TXStorageContainer::Open(&file, 0, 2, 1));
  if (!c) return 1;
  std::vector<uint8_t> back(each);
  for (size_t i = 0; i < kStreams; ++i) {
    TXStorage* s = c->OpenSubStorage(TXString("S" + std::to_string(i % 10)));
    TXStorageStream* st = s->OpenStream(TXString("stream" + std::to_string(i)));
    // Only the length read is checked; the contents are not compared.
    if (st->GetInputStream()->Read(back.data(), each) != each) return 1;
    (void)s->CloseStream(st);
    (void)c->CloseSubStorage(s);
  }
  double reopenSeconds = Seconds(t0);
  c.reset();
  (void)file.Remove();

  std::printf("plain write      %8.1f MB/s\n", mb / plainSeconds);
  std::printf("container save   %8.1f MB/s (%.2fx the plain write's time)\n", mb / saveSeconds,
              saveSeconds / plainSeconds);
  std::printf("reopen and read  %8.1f MB/s\n", mb / reopenSeconds);
  return 0;
}
