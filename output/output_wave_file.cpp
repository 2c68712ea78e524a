#include "output/output_wave_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "diagnostics/string_ids.h"
#include "diagnostics/string_table.h"
#include "output/file_target.h"

static_assert(std::endian::native == std::endian::little,
              "WAVE data is little-endian and is written in the machine's order");

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatIeeeFloat = 3;
constexpr size_t kIoBufferBytes = 1 << 16;

class HeaderBytes {
 public:
  void Tag(const char* fourCc) { Append(fourCc, 4); }
  void U16(uint16_t v) { Append(&v, 2); }
  void U32(uint32_t v) { Append(&v, 4); }
  const uint8_t* Data() const { return m_bytes; }
  size_t Size() const { return m_size; }

 private:
  void Append(const void* p, size_t n) {
    std::memcpy(m_bytes + m_size, p, n);
    m_size += n;
  }
  uint8_t m_bytes[64] = {};
  size_t m_size = 0;
};

// Float data needs the extended format chunk (cbSize 0) and a fact chunk holding
// the frame count; PCM needs neither.
HeaderBytes BuildHeader(int channels, int bits, int rate, uint64_t dataBytes) {
  const bool isFloat = bits == 32;
  const uint32_t blockAlign = static_cast<uint32_t>(channels * (bits / 8));
  const uint32_t data = static_cast<uint32_t>(dataBytes);
  const uint32_t pad = data & 1u;
  const uint32_t fmtBytes = isFloat ? 18 : 16;
  const uint32_t factChunk = isFloat ? 12 : 0;
  HeaderBytes h;
  h.Tag("RIFF");
  h.U32(4 + (8 + fmtBytes) + factChunk + (8 + data + pad));
  h.Tag("WAVE");
  h.Tag("fmt ");
  h.U32(fmtBytes);
  h.U16(isFloat ? kFormatIeeeFloat : kFormatPcm);
  h.U16(static_cast<uint16_t>(channels));
  h.U32(static_cast<uint32_t>(rate));
  h.U32(static_cast<uint32_t>(rate) * blockAlign);
  h.U16(static_cast<uint16_t>(blockAlign));
  h.U16(static_cast<uint16_t>(bits));
  if (isFloat) {
    h.U16(0);
    h.Tag("fact");
    h.U32(4);
    h.U32(data / blockAlign);
  }
  h.Tag("data");
  h.U32(data);
  return h;
}

}  // namespace

COutputWaveFile::~COutputWaveFile() { Abandon(); }

const char* COutputWaveFile::GetName() { return LoadStringById(IDS_WAVE_FILE); }

void COutputWaveFile::SetPath(const std::string& path, uint32_t declaredFrames) {
  m_path = path;
  m_stream = nullptr;
  m_declaredFrames = declaredFrames;
}

void COutputWaveFile::SetStream(FILE* stream, uint32_t declaredFrames) {
  m_path.clear();
  m_stream = stream;
  m_declaredFrames = declaredFrames;
}

int COutputWaveFile::Open() {
  if (m_open.load(std::memory_order_relaxed)) return 0;
  m_error = 0;
  m_dataBytes = 0;
  const bool formatOk = (m_channels == 1 || m_channels == 2) &&
                        (m_bitsPerSample == 8 || m_bitsPerSample == 16 || m_bitsPerSample == 32) &&
                        m_sampleRate > 0;
  if (!formatOk) {
    m_error = EINVAL;
    return 0;
  }
  m_writtenOnce = m_stream != nullptr;
  m_finish = Finish::kRename;
  if (m_stream) {
    m_file = m_stream;
  } else if (!OpenPath()) {
    return 0;
  }
  // A header that cannot be patched later declares the length now.
  const uint64_t declaredBytes = m_writtenOnce ? uint64_t{m_declaredFrames} * BytesPerFrame() : 0;
  if (declaredBytes > kMaxDataBytes) Fail(EFBIG);
  if (m_error == 0) WriteHeader(declaredBytes);
  if (m_error != 0) {
    DiscardFile();
    return 0;
  }
  m_ready.store(1, std::memory_order_relaxed);
  m_open.store(1, std::memory_order_relaxed);
  return 1;
}

int COutputWaveFile::OpenPath() {
  FileTarget target;
  m_error = ExamineFileTarget(m_path, target);
  if (m_error != 0) return 0;
  m_finalPath = target.path;
  m_finish = Finish::kRename;
  switch (target.kind) {
    case FileTarget::Kind::Special:
      return OpenInPlace(target.path);
    case FileTarget::Kind::DescriptorStream:
      return OpenDescriptorStream(target.descriptor);
    case FileTarget::Kind::DescriptorRegular:
      // The file behind a descriptor has no name of ours to rename over; and its
      // other names, or a shell's >> on it, must see the render land in it.
      m_finish = Finish::kCopyToDescriptor;
      m_targetDescriptor = target.descriptor;
      m_append = target.append;
      return OpenAnonymousTemporary();
    case FileTarget::Kind::SharedRegular:
      m_finish = Finish::kCopyToPath;
      m_append = false;
      return OpenTemporaryBeside(target);
    case FileTarget::Kind::Missing:
    case FileTarget::Kind::Regular:
      break;
  }
  return OpenTemporaryBeside(target);
}

// Written as standard output is: the header declares the length at once.
int COutputWaveFile::OpenDescriptorStream(int descriptor) {
  const int fd = fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    m_error = errno;
    return 0;
  }
  m_writtenOnce = true;
  UseFile(fd);
  return m_file != nullptr;
}

// A file without a name: nothing to remove after a failure or a signal. Where the
// folder cannot hold one, a named file is made and its name removed at once.
int COutputWaveFile::OpenAnonymousTemporary() {
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  int fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::string name = dir + "/.tinkertone.XXXXXX";
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) unlink(name.c_str());
  }
  if (fd < 0) {
    m_error = errno;
    return 0;
  }
  UseFile(fd);
  return m_file != nullptr;
}

// The finished file into the target (see CopyFileInto). 0 or errno.
int COutputWaveFile::CopyIntoTarget(int from) {
  const bool toPath = m_finish == Finish::kCopyToPath;
  const int to = toPath ? open(m_finalPath.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY) : m_targetDescriptor;
  if (to < 0) return errno;
  int error = CopyFileInto(from, to, m_append);
  if (toPath && close(to) != 0 && error == 0) error = errno;
  return error;
}

int COutputWaveFile::OpenInPlace(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    m_error = errno;
    return 0;
  }
  m_writtenOnce = true;
  UseFile(fd);
  return m_file != nullptr;
}

// A new file gets the usual 0666 less the umask; a replacement the old bits.
int COutputWaveFile::OpenTemporaryBeside(const FileTarget& target) {
  const int fd = CreateFileBeside(target, m_watcher, m_tempPath, m_error);
  if (fd < 0) return 0;
  UseFile(fd);
  if (!m_file) DiscardFile();
  return m_file != nullptr;
}

// Buffers the open descriptor; on failure sets the error and closes it.
void COutputWaveFile::UseFile(int fd) {
  m_file = fdopen(fd, "wb");
  if (!m_file) {
    m_error = errno;
    close(fd);
    return;
  }
  if (!m_ioBuffer) m_ioBuffer = std::make_unique<char[]>(kIoBufferBytes);
  setvbuf(m_file, m_ioBuffer.get(), _IOFBF, kIoBufferBytes);
}

void COutputWaveFile::ForgetTemporary() {
  m_tempPath.clear();
  if (m_watcher) m_watcher(nullptr);
}

int COutputWaveFile::WriteHeader(uint64_t dataBytes) {
  const HeaderBytes h = BuildHeader(m_channels, m_bitsPerSample, m_sampleRate, dataBytes);
  if (std::fwrite(h.Data(), 1, h.Size(), m_file) != h.Size()) {
    Fail(errno ? errno : EIO);
    return 0;
  }
  return 1;
}

int COutputWaveFile::Write(const float* ch1, const float* ch2, int frames) {
  if (!m_open.load(std::memory_order_relaxed) || m_error != 0) return 0;
  if (frames <= 0) return 1;
  if (!ch1 && !ch2) return 0;
  const int needed = BytesPerFrame() * frames;
  if (m_dataBytes + static_cast<uint64_t>(needed) > kMaxDataBytes) {
    Fail(EFBIG);
    return 0;
  }
  if (m_bufferBytes < needed) Resize(frames);
  if (m_bitsPerSample == 32) {
    // The same channel choice as the PCM conversion: one null channel feeds both.
    const float* first = ch1 ? ch1 : ch2;
    const float* second = ch2 ? ch2 : ch1;
    uint8_t* out = m_staging.get();
    for (int i = 0; i < frames; ++i) {
      std::memcpy(out, &first[i], sizeof(float));
      out += sizeof(float);
      if (m_channels == 2) {
        std::memcpy(out, &second[i], sizeof(float));
        out += sizeof(float);
      }
    }
  } else {
    COutputSource::Write(ch1, ch2, frames);
  }
  if (std::fwrite(m_staging.get(), 1, static_cast<size_t>(needed), m_file) != static_cast<size_t>(needed)) {
    Fail(errno ? errno : EIO);
    return 0;
  }
  m_dataBytes += static_cast<uint64_t>(needed);
  return 1;
}

void COutputWaveFile::Close() {
  if (!m_open.load(std::memory_order_relaxed)) return;
  if (m_error == 0 && (m_dataBytes & 1u) && std::fputc(0, m_file) == EOF) Fail(errno ? errno : EIO);
  if (m_error == 0 && !m_writtenOnce) {
    if (std::fseek(m_file, 0, SEEK_SET) != 0) Fail(errno);
    if (m_error == 0) WriteHeader(m_dataBytes);
  }
  if (m_error == 0 && std::fflush(m_file) != 0) Fail(errno ? errno : EIO);
  if (m_error != 0) {
    DiscardFile();
    return;
  }
  if (m_file != m_stream && m_finish != Finish::kRename) {
    if (const int error = CopyIntoTarget(fileno(m_file))) Fail(error);
  } else if (m_file != m_stream) {
    const int closed = std::fclose(m_file);
    m_file = nullptr;
    if (closed != 0) {
      Fail(errno ? errno : EIO);
    } else if (!m_tempPath.empty() && std::rename(m_tempPath.c_str(), m_finalPath.c_str()) != 0) {
      Fail(errno);
    } else if (!m_tempPath.empty()) {
      ForgetTemporary();  // it is the target now
    }
  }
  DiscardFile();
}

void COutputWaveFile::Abandon() {
  if (m_open.load(std::memory_order_relaxed)) DiscardFile();
}

void COutputWaveFile::Fail(int error) {
  if (m_error == 0) m_error = error != 0 ? error : EIO;
}

// Releases the file; a temporary file still present was not renamed into place.
void COutputWaveFile::DiscardFile() {
  if (m_file && m_file != m_stream) std::fclose(m_file);
  m_file = nullptr;
  if (!m_tempPath.empty()) {
    unlink(m_tempPath.c_str());
    ForgetTemporary();
  }
  m_open.store(0, std::memory_order_relaxed);
}
