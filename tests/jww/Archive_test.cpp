#include "jww/Archive.hpp"

#include <gtest/gtest.h>

#include "jww/Driver.hpp"
#include "support/Documents.hpp"
#include "support/TempDir.hpp"
#include "sys/Files.hpp"

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorvik::jww {
namespace {

using test::Hex;

std::string Bytes(const std::function<void(Archive&)>& write) {
  MemorySink sink;
  Archive ar(sink);
  write(ar);
  ar.Flush();
  return sink.bytes;
}

TEST(Archive, NumbersAreLittleEndian) {
  EXPECT_EQ(Hex(Bytes([](Archive& a) { a.WriteI32(-101); })), "9B FF FF FF");
  EXPECT_EQ(Hex(Bytes([](Archive& a) { a.WriteF64(1.0); })), "00 00 00 00 00 00 F0 3F");
  EXPECT_EQ(Hex(Bytes([](Archive& a) { a.WriteU16(0x1234); })), "34 12");
  EXPECT_EQ(Hex(Bytes([](Archive& a) { a.WriteU32(0x80000001u); })), "01 00 00 80");
  EXPECT_EQ(Hex(Bytes([](Archive& a) { a.WriteFixed("JwwData.", 8); })), "4A 77 77 44 61 74 61 2E");
  EXPECT_EQ(Hex(Bytes([](Archive& a) { a.WriteFixed("Jw", 4); })), "4A 77 00 00");
  EXPECT_EQ(Bytes([](Archive& a) { a.WriteZeros(600); }), std::string(600, '\0'));
}

TEST(Archive, CStringPrefixes) {
  struct Case {
    const char* name;
    std::size_t length;
    std::string prefix;
  };
  const Case cases[] = {
      {"empty: one zero byte", 0, "00"},
      {"3 bytes", 3, "03"},
      {"254 bytes: one-byte length", 254, "FE"},
      {"255 bytes: FF FF 00", 255, "FF FF 00"},
      {"256 bytes: FF 00 01", 256, "FF 00 01"},
      {"300 bytes", 300, "FF 2C 01"},
      {"512 bytes", 512, "FF 00 02"},
      {"65,533 bytes: last two-byte length", 65533, "FF FD FF"},
      {"65,534 bytes: long form", 65534, "FF FF FF FE FF 00 00"},
      {"65,535 bytes: long form", 65535, "FF FF FF FF FF 00 00"},
      {"70,000 bytes: long form", 70000, "FF FF FF 70 11 01 00"},
  };
  for (const Case& c : cases) {
    std::string text(c.length, '\0');
    for (std::size_t i = 0; i < c.length; ++i) text[i] = static_cast<char>('a' + i % 23);
    const std::string out = Bytes([&](Archive& a) { a.WriteCString(text); });
    const std::size_t prefixSize = (c.prefix.size() + 1) / 3;
    ASSERT_EQ(out.size(), prefixSize + c.length) << c.name;
    EXPECT_EQ(Hex(out.substr(0, prefixSize)), c.prefix) << c.name;
    EXPECT_EQ(out.substr(prefixSize), text) << c.name << ": the text whole and in order";
  }
}

TEST(Archive, TwoByteCharactersCountTwice) {
  EXPECT_EQ(Hex(Bytes([](Archive& a) { a.WriteCString("\x95\x5C" "a"); })), "03 95 5C 61");
}

TEST(Archive, WritesLargerThanTheBufferArriveWholeAndInOrder) {
  std::string big(200000, 'x');
  big[0] = 'a';
  big.back() = 'z';
  const std::string out = Bytes([&](Archive& a) {
    a.WriteU8(7);
    a.WriteBytes(big.data(), big.size());
    a.WriteU8(9);
  });
  EXPECT_EQ(out, "\x07" + big + "\x09");
}

TEST(FailingSink, PassesTheBytesBeforeItsLimitThenRaises) {
  for (std::uint64_t limit = 0; limit <= 6; ++limit) {
    MemorySink memory;
    FailingSink failing(memory, limit);
    Archive ar(failing);
    ar.WriteCString("abcde");  // 6 bytes
    if (limit < 6) {
      EXPECT_THROW(ar.Flush(), JwwError) << limit;
      EXPECT_EQ(memory.bytes.size(), limit);
    } else {
      ar.Flush();
      EXPECT_EQ(memory.bytes, "\x05" "abcde");
    }
  }
}

// The file sink gathers the bytes in chunks and writes them from a thread of
// its own: the file holds every byte in order whatever the sizes around the
// chunks' edges, whether the thread started or not, and whether the bytes
// came through Write or an archive filling the lent chunks in place.
TEST(FileSink, WritesEveryByteInOrderAroundTheChunkEdges) {
  constexpr std::size_t kChunk = FileSink::kChunkSize;
  constexpr std::size_t kAll = FileSink::kChunkCount * kChunk;
  const struct Case {
    const char* name;
    std::size_t size;
    std::size_t piece;  // bytes per Write
  } cases[] = {
      {"nothing", 0, 1},
      {"one byte", 1, 1},
      {"one byte short of a chunk", kChunk - 1, 1000},
      {"one chunk: the thread starts", kChunk, kChunk},
      {"a chunk and a byte", kChunk + 1, 7},
      {"every chunk full", kAll, 2 * kChunk},
      {"every chunk and one more byte", kAll + 1, 65537},
      {"the chunks reused", 10 * kChunk + 12345, 4093},
      {"one write larger than all chunks", 3 * kAll + 5, 3 * kAll + 5},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    std::string bytes(c.size, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    for (const bool throughArchive : {false, true}) {
      {
        sys::OutputFile file(dir.path() / "out.bin", false);
        FileSink sink(file);
        Archive ar(sink);
        for (std::size_t at = 0; at < bytes.size(); at += c.piece) {
          const std::size_t n = std::min(c.piece, bytes.size() - at);
          throughArchive ? ar.WriteBytes(bytes.data() + at, n) : sink.Write(bytes.data() + at, n);
        }
        ar.Flush();
        sink.Finish();
        file.Close();
      }
      EXPECT_TRUE(test::ReadFileBytes(dir.path() / "out.bin") == bytes)
          << c.name << (throughArchive ? " (archive)" : " (Write)");
    }
  }
}

// A write that fails on the writer thread raises, with the file's own error,
// in the caller: from a later Write, an archive's hand-over or Finish. A
// sink dropped without Finish stops its thread.
TEST(FileSink, AFailedWriteRaisesTheFilesErrorInTheCaller) {
  test::TempDir dir;
  const std::string bytes(FileSink::kChunkSize, 'x');
  for (const bool throughArchive : {false, true}) {
    for (int chunks : {1, 2, 3, 4, 20}) {
      sys::OutputFile file(dir.path() / "out.bin", false);
      file.Close();  // every later write of the file fails
      FileSink sink(file);
      Archive ar(sink);
      EXPECT_THROW(
          {
            for (int i = 0; i < chunks; ++i)
              throughArchive ? ar.WriteBytes(bytes.data(), bytes.size()) : sink.Write(bytes.data(), bytes.size());
            ar.Flush();
            sink.Finish();
          },
          sys::FileError)
          << chunks << (throughArchive ? " (archive)" : " (Write)");
    }
  }
  for (int chunks : {0, 1, 6}) {
    sys::OutputFile file(dir.path() / "out.bin", false);
    FileSink sink(file);
    for (int i = 0; i < chunks; ++i) sink.Write(bytes.data(), bytes.size());
  }
}

#ifdef __linux__
// The save replaces the old drawing only once Flush has put the new one on
// the disk, so a sync the system refuses must raise. A FIFO cannot be synced
// (EINVAL); the reader opened first lets the writer open without waiting.
TEST(OutputFile, AFlushTheSystemCannotSyncRaises) {
  test::TempDir dir;
  const std::filesystem::path fifo = dir.path() / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  {
    sys::OutputFile file(fifo, false);
    file.Write("x", 1);
    try {
      file.Flush();
      ADD_FAILURE() << "Flush on a FIFO succeeded";
    } catch (const sys::FileError& e) {
      EXPECT_EQ(e.step, sys::FileError::Step::Flush) << e.what();
    }
  }
  ::close(reader);
}
#endif

}  // namespace
}  // namespace zorvik::jww
