/*
 * Checks the container code in both directions against an independent Python tool, which decodes
 * what Comprimir writes and builds what Descomprimir unpacks. Headers that ComprimirBytes would
 * not produce are put together with Le32 and compressed with Pack, or streamed by ZeroBomb, then
 * handed to DescomprimirBytes. The global operator new is replaced for the whole program, but it
 * measures and refuses blocks only while LargestBlockAskedDuring has armed the probe on the
 * calling thread. Tests that touch the disk work inside a TempDir of their own, so they share no
 * files.
 */
#include "shared/xmlzip/xml_zip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <thread>

#include <sys/resource.h>

#include "platform/testing/temp_dir.h"
#include "platform/testing/run_tool.h"
#include "platform/testing/source_tree.h"

// Whether a reader trusted a forged size shows in the blocks it asks for, not
// in how long it took (a loaded runner makes any call slow). While a probe is
// armed on this thread, operator new records the largest block asked for and
// refuses any above the probe's ceiling, so a reader that believed a header
// fails at once instead of exhausting the runner.
namespace {
// 1 MiB, or 1,048,576 bytes: far above what the small forged payloads need and far below the 2 GB
// their headers can announce.
constexpr size_t kProbeCeiling = size_t{1} << 20;
// Per thread, so allocations made by other threads while a probe is armed are neither counted nor
// refused.
thread_local bool probeArmed = false;
thread_local size_t largestBlockAsked = 0;
}  // namespace

// The size is recorded before it is compared with the ceiling, so a refused request still shows in
// largestBlockAsked. The default operator new[] forwards here, so array allocations are seen too.
// malloc(0) may return null, which would pass for exhaustion, hence the one-byte minimum.
void* operator new(std::size_t bytes) {
  if (probeArmed) {
    if (bytes > largestBlockAsked) largestBlockAsked = bytes;
    if (bytes > kProbeCeiling) throw std::bad_alloc();
  }
  if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
  throw std::bad_alloc();
}
// Both forms have to end in free, because the blocks come from malloc above.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace shared {
namespace {

// The largest block operator new was asked for while `fn` ran on this thread.
size_t LargestBlockAskedDuring(const std::function<void()>& fn) {
  // The maximum starts again at zero, so an earlier measurement cannot raise this one.
  largestBlockAsked = 0;
  probeArmed = true;
  try {
    fn();
  } catch (...) {
    // Without this the thread would stay armed after an exception, and later unrelated allocations
    // above 1 MiB would throw std::bad_alloc.
    probeArmed = false;
    throw;
  }
  probeArmed = false;
  return largestBlockAsked;
}

namespace fs = std::filesystem;
using platform::testing::TempDir;

const std::string kTool = platform::testing::SourceDir() + "/shared/xmlzip/testdata/xmlzip_tool.py";

// Makes one shell argument of a path with spaces or accents. The text itself must hold no single
// quote, which would end the argument.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Runs the independent Python reader/writer; returns its exit code and output.
int RunTool(const std::string& args, std::string* output = nullptr) {
  // Standard error is merged into the pipe, so a Python traceback ends up in `output` and in the
  // failure message of the calling test.
  const std::string cmd = platform::testing::Python3() + " -S " + Quote(kTool) + " " + args + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(cmd.c_str(), "r"), ::pclose);
  if (!pipe) return -1;
  std::string out;
  std::array<char, 256> buf;
  while (size_t n = std::fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
  // release() takes the pipe from the guard first; otherwise it would be closed a second time on
  // return. The output has been read to its end by now, so the tool cannot be left blocked on a
  // full pipe. Callers compare the status only with 0, which pclose gives when the command ended
  // normally with exit code 0.
  const int status = ::pclose(pipe.release());
  if (output) *output = out;
  return status;
}

std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // The bytes are taken as unsigned because a negative char would index before the start of
  // `digits`. For example, E7 gives 14 and 7, hence "e7".
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

void Write(const fs::path& p, std::string_view bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // file can be read on the next line.
  std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Compresses a hand-made payload, for headers no honest writer produces.
std::string Pack(std::string_view raw) {
  // compressBound is the worst case for this input, so compress2 cannot run out of room. `len`
  // goes in as the capacity and comes back as the size actually used, which is why the string is
  // cut afterwards.
  uLongf len = compressBound(static_cast<uLong>(raw.size()));
  std::string out(len, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &len,
                      reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9),
            Z_OK);
  out.resize(len);
  return out;
}

std::string Le32(int32_t v) {
  std::string s(4, '\0');
  // The cast to unsigned gives negative values their two's complement bytes: -1 becomes FF FF FF
  // FF and -5 becomes FB FF FF FF, which Reader::Int32 turns back into the same numbers.
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

// Lists one level only, folders included, in no defined order, so callers look just at the count
// or at emptiness.
std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
  return out;
}

const std::string kNota =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
    "<infNFe Id=\"NFe35201212345678000195650010000000011000000019\" versao=\"4.00\"/></NFe>";

TEST(XmlZip, OurContainersStartWithZlibHeaderAndPythonDecodesThem) {
  TempDir dir;
  fs::create_directory(dir / "in");
  fs::create_directory(dir / "out");
  fs::create_directory(dir / "out-vazio");
  const fs::path nota = dir / "in" / "35201212345678000195650010000000011000000019-nfe.xml";
  Write(nota, kNota);
  Write(dir / "in" / "vazio.xml", "");
  Write(dir / "in" / "Ação.xml", "acentuado");

  const fs::path container = dir / "nota.xml.Zip";
  Comprimir(container, {nota, dir / "in" / "vazio.xml", dir / "in" / "Ação.xml"});
  Comprimir(dir / "vazio.Zip", {});  // a writer given no files writes count 0

  const std::string blob = ReadFileBytes(container);
  ASSERT_GE(blob.size(), 2u);
  EXPECT_EQ(Hex(blob.substr(0, 2)), "78da");
  EXPECT_EQ(Hex(ReadFileBytes(dir / "vazio.Zip").substr(0, 2)), "78da");

  std::string out;
  // A lone + separates commands, so a single Python run decodes both containers.
  ASSERT_EQ(RunTool("decode " + Quote(container.string()) + " " + Quote((dir / "out").string()) + " + decode " +
                        Quote((dir / "vazio.Zip").string()) + " " + Quote((dir / "out-vazio").string()),
                    &out),
            0)
      << out;
  EXPECT_EQ(out, "3\n0\n");
  // The tool names its output files after the hex of the stored name bytes, which lets the test
  // see the encoding inside the container.
  EXPECT_EQ(ReadFileBytes(dir / "out" / Hex(nota.filename().string())), kNota);
  EXPECT_EQ(ReadFileBytes(dir / "out" / Hex("vazio.xml")), "");
  // The name travels in WIN1252: "Ação.xml" is 8 bytes, not the 10 of UTF-8.
  EXPECT_EQ(ReadFileBytes(dir / "out" / "41e7e36f2e786d6c"), "acentuado");
  EXPECT_TRUE(DescomprimirBytes(ReadFileBytes(dir / "vazio.Zip")).empty());
}

struct PythonCase {
  const char* title;
  // Entries in the tool's form: name in hex, a colon, data in hex. Nothing after the colon makes a
  // zero-byte file.
  std::string toolArgs;
  std::vector<std::pair<std::string, std::string>> expected;  // UTF-8 name, data
};

TEST(XmlZip, UnpacksContainersBuiltByAnIndependentWriter) {
  const std::vector<PythonCase> cases = {
      {"count zero", "", {}},
      {"zero-byte file and WIN1252 name",
       "41e7e36f2e786d6c:3c612f3e " + Hex("vazio.xml") + ":",
       {{"Ação.xml", "<a/>"}, {"vazio.xml", ""}}},
      {"end mark of any value",
       "--endmark 0xA5 " + Hex("a.xml") + ":" + Hex("um") + " " + Hex("b.xml") + ":" + Hex("dois"),
       {{"a.xml", "um"}, {"b.xml", "dois"}}},
  };
  TempDir dir;
  std::string command;
  for (size_t i = 0; i < cases.size(); ++i) {
    command += " + build " + Quote((dir / ("c" + std::to_string(i) + ".Zip")).string()) + " " + cases[i].toolArgs;
  }
  std::string out;
  ASSERT_EQ(RunTool(command, &out), 0) << out;

  for (size_t i = 0; i < cases.size(); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.title);
    const fs::path target = dir / ("alvo" + std::to_string(i));
    fs::create_directory(target);

    // A value no unpacking would produce, so the count-zero case can show that lastFile was left
    // alone.
    std::string lastFile = "inalterado";
    Descomprimir(dir / ("c" + std::to_string(i) + ".Zip"), target, lastFile);

    EXPECT_EQ(FilesIn(target).size(), c.expected.size());
    for (const auto& [name, data] : c.expected) {
      EXPECT_EQ(ReadFileBytes(target / name), data) << name;
    }
    if (c.expected.empty()) {
      EXPECT_EQ(lastFile, "inalterado");
    } else {
      EXPECT_EQ(lastFile, (target / c.expected.back().first).string());
    }
  }
}

TEST(XmlZip, InMemoryRoundTripKeepsEveryByteAndOrder) {
  // All 256 byte values, zero included, show that the size field alone delimits the data. The
  // 300,000-byte entry below takes more than 18 of the 16,384-byte chunks in Inflate, so its loop
  // is exercised as well.
  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes.push_back(static_cast<char>(b));
  const std::vector<XmlZipEntry> entries = {
      {"NFe-é€.xml", allBytes}, {"vazio.xml", ""}, {"grande.xml", std::string(300000, 'x') + kNota}};
  const std::string blob = ComprimirBytes(entries);
  EXPECT_EQ(Hex(blob.substr(0, 2)), "78da");
  EXPECT_EQ(DescomprimirBytes(blob), entries);
}

// The compressor a thread keeps between containers writes each one exactly as
// a compressor of its own would: a large container before a small one leaves
// nothing behind in the next, on this thread as on a new one.
TEST(XmlZip, ContainersWrittenOneAfterAnotherMatchAFreshCompressor) {
  // The parameters have to stay equal to those of Compressor, or the byte comparison fails.
  // deflateBound leaves enough room for a single Z_FINISH call to reach the end of the stream.
  const auto fresh = [](const std::string& raw) {
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&zs, raw.size()), '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
    zs.avail_in = static_cast<uInt>(raw.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
  };
  // The uncompressed layout: count, then per entry its name and data with
  // their lengths (little-endian) and a closing zero byte.
  const auto layout = [](const std::vector<XmlZipEntry>& entries) {
    // Names are copied without conversion to WIN1252, so the cases below keep to ASCII names. The
    // third case comes to 4 + (4+5+4+4+1) + (4+9+4+0+1) = 40 bytes.
    std::string raw;
    const auto int32 = [&raw](size_t v) {
      for (int i = 0; i < 4; ++i) raw.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    int32(entries.size());
    for (const auto& e : entries) {
      int32(e.name.size());
      raw += e.name;
      int32(e.data.size());
      raw += e.data;
      raw.push_back('\0');
    }
    return raw;
  };
  // The large container comes first to fill the compressor's window. The same note then appears
  // twice with another container between, so output that depended on what came before would show.
  const std::vector<std::vector<XmlZipEntry>> casos = {
      {{"grande.xml", std::string(200000, 'y') + kNota}},
      {{"nota-nfe.xml", kNota}},
      {{"a.xml", "<a/>"}, {"vazio.xml", ""}},
      {{"nota-nfe.xml", kNota}},
  };
  for (const auto& entries : casos) {
    const std::string blob = ComprimirBytes(entries);
    EXPECT_EQ(blob, fresh(layout(entries)));
    EXPECT_EQ(DescomprimirBytes(blob), entries);
  }
  std::string outraThread;
  // The new thread builds its own thread_local Compressor. join() comes before the comparison, so
  // the string is complete when it is read.
  std::thread([&] { outraThread = ComprimirBytes(casos[1]); }).join();
  EXPECT_EQ(outraThread, ComprimirBytes(casos[1]));
}

TEST(XmlZip, RefusesUnsafeNamesAndWritesNothing) {
  const std::vector<std::string> badNames = {"../evil", "..", "a/b.xml", "a\\b.xml", "/etc/evil", ".", ""};
  TempDir dir;
  // A good entry first: the whole container is refused, not just the bad entry.
  std::string command;
  for (size_t i = 0; i < badNames.size(); ++i) {
    command += " + build " + Quote((dir / ("c" + std::to_string(i) + ".Zip")).string()) + " " + Hex("ok.xml") +
               ":" + Hex("ok") + " " + Hex(badNames[i]) + ":" + Hex("mal");
  }
  std::string out;
  ASSERT_EQ(RunTool(command, &out), 0) << out;
  fs::create_directory(dir / "alvo");

  for (size_t i = 0; i < badNames.size(); ++i) {
    SCOPED_TRACE(badNames[i]);
    std::string lastFile = "inalterado";
    EXPECT_THROW(Descomprimir(dir / ("c" + std::to_string(i) + ".Zip"), dir / "alvo", lastFile), XmlZipError);
    EXPECT_EQ(lastFile, "inalterado");
  }
  EXPECT_TRUE(FilesIn(dir / "alvo").empty());
  // This is where "../evil" would land if it were joined to the target folder.
  EXPECT_FALSE(fs::exists(dir / "evil"));
  EXPECT_EQ(FilesIn(dir.Path()).size(), badNames.size() + 1);  // the containers and the target folder
}

// The writer holds entry names to the reader's rule: what one refuses the
// other refuses, and dots inside a name are plain on both sides.
TEST(XmlZipNomesTest, WriterAndReaderShareThePlainNameRule) {
  // The last name is given with its length because a plain literal would stop at the zero byte and
  // become "a", which is an acceptable name.
  const struct {
    std::string name;
    bool plain;
  } cases[] = {
      {"nota..v2.xml", true}, {"..nota.xml", true}, {"nota.xml..", true}, {"../evil", false}, {"..", false},
      {".", false},           {"", false},          {"a/b.xml", false},   {"a\\b.xml", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<XmlZipEntry> entries = {{c.name, kNota}};
    if (c.plain) {
      EXPECT_EQ(DescomprimirBytes(ComprimirBytes(entries)), entries);
    } else {
      EXPECT_THROW(ComprimirBytes(entries), XmlZipError);
      // The same name written by hand is refused by the reader too.
      EXPECT_THROW(DescomprimirBytes(Pack(Le32(1) + Le32(static_cast<int32_t>(c.name.size())) + c.name +
                                          Le32(static_cast<int32_t>(kNota.size())) + kNota + '\0')),
                   XmlZipError);
    }
  }
}

TEST(XmlZip, DamagedStreamFailsCleanly) {
  const std::string good = ComprimirBytes({{"nota-nfe.xml", kNota + kNota}});
  struct Damage {
    const char* title;
    std::string blob;
  };
  // The last three start as copies of the good container and are damaged by index below, so a case
  // added before them shifts those indexes.
  std::vector<Damage> damages = {
      {"not zlib at all", "PK\x03\x04 isto não é um contêiner"},
      {"empty", ""},
      {"header flipped", good},
      {"data byte flipped", good},
      {"checksum flipped", good},
  };
  // A zlib header read as a big-endian number must be a multiple of 31. 78 DA is 30938 = 31 × 998;
  // the flip gives 78 DB, 30939, which is refused.
  damages[2].blob[1] = static_cast<char>(damages[2].blob[1] ^ 0x01);
  damages[3].blob[good.size() / 2] = static_cast<char>(damages[3].blob[good.size() / 2] ^ 0x55);
  // The last byte belongs to the Adler-32 checksum, so the data inflates in full and only the
  // final comparison fails.
  damages[4].blob[good.size() - 1] = static_cast<char>(damages[4].blob[good.size() - 1] ^ 0x01);
  for (const auto& d : damages) {
    SCOPED_TRACE(d.title);
    EXPECT_THROW(DescomprimirBytes(d.blob), XmlZipError);
  }
}

TEST(XmlZip, TruncatedContainerNeverYieldsWrongData) {
  const std::vector<XmlZipEntry> entries = {{"a-nfe.xml", kNota}, {"b-nfe.xml", std::string(5000, 'b')}};
  const std::string good = ComprimirBytes(entries);
  for (size_t len = 0; len < good.size(); ++len) {
    SCOPED_TRACE(len);
    // A cut passes with the exact entries or with XmlZipError. Wrong entries or another exception
    // type fail the test.
    try {
      // Only a cut inside the trailer may still give the complete entries.
      EXPECT_EQ(DescomprimirBytes(good.substr(0, len)), entries);
    } catch (const XmlZipError&) {
    }
  }
  // The loop would accept either outcome, so this requires that a cut in the middle is refused.
  EXPECT_THROW(DescomprimirBytes(good.substr(0, good.size() / 2)), XmlZipError);

  TempDir dir;
  fs::create_directory(dir / "alvo");
  Write(dir / "c.Zip", good.substr(0, good.size() / 2));
  std::string lastFile;
  EXPECT_THROW(Descomprimir(dir / "c.Zip", dir / "alvo", lastFile), XmlZipError);
  EXPECT_TRUE(FilesIn(dir / "alvo").empty());
}

TEST(XmlZip, ForgedHugeFieldsAreRefusedBeforeAnyLargeAllocation) {
  const int32_t huge = 0x7FFFFFFF;
  const std::string name = "a.xml";
  struct Forged {
    const char* title;
    std::string raw;
  };
  // A huge count alone leaves 0 bytes, and 0 / 10 allows no entry. A size of 4 with "abc" exceeds
  // the 3 bytes remaining, while a size of 3 fits and fails only when the end mark is read.
  const std::vector<Forged> forged = {
      {"huge count", Le32(huge)},
      {"huge name length", Le32(1) + Le32(huge) + name},
      {"huge size", Le32(1) + Le32(5) + name + Le32(huge) + "abc"},
      {"negative size", Le32(1) + Le32(5) + name + Le32(-1) + "abc"},
      {"negative name length", Le32(1) + Le32(-5) + name},
      {"size past the end", Le32(1) + Le32(5) + name + Le32(4) + "abc"},
      {"missing end mark", Le32(1) + Le32(5) + name + Le32(3) + "abc"},
  };
  for (const auto& f : forged) {
    SCOPED_TRACE(f.title);
    // Packed before the probe is armed, so only the reader's allocations are measured. A refusal
    // by the probe is std::bad_alloc, not XmlZipError, and so fails the expectation.
    const std::string blob = Pack(f.raw);
    const size_t largest =
        LargestBlockAskedDuring([&] { EXPECT_THROW(DescomprimirBytes(blob), XmlZipError); });
    // Refused before any large allocation: nothing near the size announced.
    EXPECT_LE(largest, kProbeCeiling);
  }
  // A negative count reads as no entry.
  EXPECT_TRUE(DescomprimirBytes(Pack(Le32(-3))).empty());
}

// A container of one entry announcing `size` zero bytes, all of them present:
// a few hundred kilobytes of zlib that inflate to `size` bytes.
std::string ZeroBomb(uint64_t size) {
  const std::string header = Le32(1) + Le32(5) + "a.xml" + Le32(static_cast<int32_t>(std::min<uint64_t>(size, 0x7FFFFFFF)));
  z_stream zs{};
  EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out;
  std::vector<char> buffer(1 << 16);
  std::string zeros(1 << 20, '\0');
  auto pump = [&](const char* data, size_t n, int flush) {
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    zs.avail_in = static_cast<uInt>(n);
    // A full output buffer may mean that more is pending, so deflate runs again until it leaves
    // room. By then the input is consumed and, with Z_FINISH, the trailer has been written.
    do {
      zs.next_out = reinterpret_cast<Bytef*>(buffer.data());
      zs.avail_out = static_cast<uInt>(buffer.size());
      deflate(&zs, flush);
      out.append(buffer.data(), buffer.size() - zs.avail_out);
    } while (zs.avail_out == 0);
  };
  pump(header.data(), header.size(), Z_NO_FLUSH);
  // The zeros go through in blocks of 1 MiB and are never held whole. For 1,000,000,000 bytes that
  // is 953 full blocks and a last one of 707,072.
  for (uint64_t left = size; left > 0;) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(left, zeros.size()));
    pump(zeros.data(), n, Z_NO_FLUSH);
    left -= n;
  }
  pump("", 1, Z_FINISH);  // the end mark
  deflateEnd(&zs);
  return out;
}

// The peak of the whole process, which never falls, so only the growth between two readings says
// something. Linux gives it in kilobytes.
long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(XmlZipLimitsTest, ASmallContainerOfAGigabyteOfZerosIsRefusedWithinTheCap) {
  const std::string bomb = ZeroBomb(1000000000);
  EXPECT_LT(bomb.size(), 2u * 1024 * 1024);
  // Read after the container is built, so that work is not counted. The 512 MiB allowed below
  // leaves room over the 64 MiB cap for the string's old and new buffers while it grows.
  const long before = PeakRssKb();
  try {
    DescomprimirBytes(bomb);
    FAIL() << "sem exceção";
  } catch (const XmlZipError& e) {
    EXPECT_STREQ(e.what(), "XmlZip: conteúdo descompactado maior que o limite de 67108864 bytes");
  }
  // The default cap, not the announced gigabyte, bounds the memory taken.
  EXPECT_LT(PeakRssKb() - before, 512L * 1024);

  TempDir dir;
  fs::create_directory(dir / "alvo");
  Write(dir / "c.Zip", bomb);
  std::string lastFile;
  EXPECT_THROW(Descomprimir(dir / "c.Zip", dir / "alvo", lastFile), XmlZipError);
  EXPECT_TRUE(FilesIn(dir / "alvo").empty());
}

TEST(XmlZipLimitsTest, ContentAndEntriesUpToTheSetLimitsPassAndOneByteMoreIsRefused) {
  const std::string cem(100, 'x');
  const std::string blob = ComprimirBytes({{"a.xml", cem}, {"b.xml", cem}});
  // The inflated size is 4 for the count plus twice 114 for an entry, 232 bytes in all. A limit of
  // 232 passes because the reader compares with "greater than", and 231 is the first that refuses.
  const size_t conteudo = 4 + 2 * (4 + 5 + 4 + 100 + 1);
  const struct {
    const char* nome;
    XmlZipLimits limites;
    const char* erro;  // nullptr: accepted
  } casos[] = {
      {"conteúdo no limite", {conteudo, 100}, nullptr},
      {"conteúdo um byte acima", {conteudo - 1, 100},
       "XmlZip: conteúdo descompactado maior que o limite de 231 bytes"},
      {"arquivo um byte acima", {conteudo, 99}, "XmlZip: arquivo \"a.xml\" maior que o limite de 99 bytes"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.nome);
    if (caso.erro == nullptr) {
      EXPECT_EQ(DescomprimirBytes(blob, caso.limites).size(), 2u);
      continue;
    }
    try {
      DescomprimirBytes(blob, caso.limites);
      // Unlike FAIL, this does not leave the test, so the remaining cases still run.
      ADD_FAILURE() << "sem exceção";
    } catch (const XmlZipError& e) {
      EXPECT_STREQ(e.what(), caso.erro);
    }
  }
}

TEST(XmlZip, FailedWriteKeepsThePreviousContainerAndLeavesNoTemporaryFile) {
  TempDir dir;
  Write(dir / "nota.xml", kNota);
  Comprimir(dir / "c.Zip", {dir / "nota.xml"});
  const std::string before = ReadFileBytes(dir / "c.Zip");

  // The first file is readable and the second missing, so Comprimir throws while still gathering
  // its entries, before anything is written.
  EXPECT_THROW(Comprimir(dir / "c.Zip", {dir / "nota.xml", dir / "faltando.xml"}), XmlZipError);
  EXPECT_EQ(ReadFileBytes(dir / "c.Zip"), before);
  EXPECT_THROW(Comprimir(dir / "c.Zip", {dir.Path()}), XmlZipError);
  EXPECT_EQ(ReadFileBytes(dir / "c.Zip"), before);
  EXPECT_THROW(Comprimir(dir / "sem-pasta" / "c.Zip", {dir / "nota.xml"}), XmlZipError);
  // Just nota.xml and c.Zip; a temporary file left behind would make three.
  EXPECT_EQ(FilesIn(dir.Path()).size(), 2u);
}

TEST(XmlZip, UnpackingReplacesAnExistingFile) {
  TempDir dir;
  Write(dir / "nota.xml", kNota);
  Comprimir(dir / "c.Zip", {dir / "nota.xml"});
  fs::create_directory(dir / "alvo");
  // Longer than the note, so writing over it without truncating would leave a tail of z that the
  // final comparison catches.
  Write(dir / "alvo" / "nota.xml", std::string(10000, 'z'));
  std::string lastFile;
  Descomprimir(dir / "c.Zip", dir / "alvo", lastFile);
  EXPECT_EQ(lastFile, (dir / "alvo" / "nota.xml").string());
  EXPECT_EQ(ReadFileBytes(lastFile), kNota);
}

}  // namespace
}  // namespace shared
