// The Windows platform layer, run under Wine: the UTF-16 command line narrowed
// to UTF-8, the log folders made through the wide API (any character in the
// path), the ANSI code pages, the log stream shared while it is open and its
// text-mode line ends, and the names of the console's stop events.
#include <gtest/gtest.h>
#include <share.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/log.hpp"
#include "platform/codepage.hpp"
#include "platform/platform.hpp"
#include "platform/signals.hpp"
#include "platform/windows/wide_text.hpp"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A fresh folder under the temporary folder, removed afterwards.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::wstring& name)
        : path_(fs::temp_directory_path() / (name + std::to_wstring(::GetCurrentProcessId()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    std::string utf8() const { return platform::utf8FromWide(path_.wstring()); }

private:
    fs::path path_;
};

TEST(WindowsArguments, UtfSixteenArgumentsAreNarrowedToUtf8) {
    const wchar_t* argv[] = {L"migrator.exe",
                             L"Server",
                             L"D:\\Aufnahmen\\Überwachung\\Storage",
                             L"C:\\\x65E5\x672C\\\xD83D\xDE00",
                             L"\xD800x",
                             L""};
    const std::vector<std::string> arguments = platform::narrowArguments(6, argv);
    const std::vector<std::string> expected = {
        "Server",
        "D:\\Aufnahmen\\\xC3\x9C"
        "berwachung\\Storage",
        "C:\\\xE6\x97\xA5\xE6\x9C\xAC\\\xF0\x9F\x98\x80",
        "\xEF\xBF\xBDx",  // a lone surrogate half becomes U+FFFD
        ""};
    EXPECT_EQ(arguments, expected);
    EXPECT_EQ(platform::wideFromUtf8(expected[1]), std::wstring(argv[2]));
}

TEST(WindowsFolders, LogFoldersAreMadeOneLevelAtATimeWhateverTheirCharacters) {
    const struct {
        std::wstring base;
    } cases[] = {{L"migrator-plain-"},
                 {L"migrator-\x00DC"
                  L"berwachung-"},
                 {L"migrator-\x65E5-"}};
    const std::string previous = logPath();
    for (const auto& c : cases) {
        const ScratchFolder base(c.base);
        prepareLogPath(base.utf8());
        EXPECT_EQ(logPath(), base.utf8() + "\\Log\\detail\\DB_Migration_Log.txt");
        EXPECT_TRUE(fs::is_directory(base.path() / L"Log" / L"detail"));
        EXPECT_TRUE(platform::isDirectory(base.utf8() + "\\Log"));
        // Again: the folders are there already.
        prepareLogPath(base.utf8());
        EXPECT_TRUE(fs::is_directory(base.path() / L"Log" / L"detail"));
        // One level only: a missing parent is not made.
        EXPECT_FALSE(platform::createDirectory(base.utf8() + "\\missing\\Log"));
        EXPECT_FALSE(fs::exists(base.path() / L"missing"));
        // The dump file test.
        EXPECT_FALSE(platform::pathExists(base.utf8() + "\\LCVDBDump.dat"));
        std::ofstream(base.path() / L"LCVDBDump.dat") << "dump";
        EXPECT_TRUE(platform::pathExists(base.utf8() + "\\LCVDBDump.dat"));
    }
    setLogPath(previous);
}

TEST(WindowsCodePages, UnitsTakeTheBytesOfTheirCodePage) {
    const platform::AnsiCodePage western(".1252");
    const platform::AnsiCodePage japanese(".932");
    const platform::AnsiCodePage utf8("C.UTF-8");
    EXPECT_EQ(western.name(), "CP1252");
    EXPECT_EQ(japanese.name(), "CP932");
    const struct {
        char16_t unit;
        std::string inWestern, inJapanese, inUtf8;
    } cases[] = {
        {u'A', "A", "A", "A"},
        {u'\u00E9', "\xE9", "?", "\xC3\xA9"},          // é
        {u'\u20AC', "\x80", "?", "\xE2\x82\xAC"},      // €
        {u'\u65E5', "?", "\x93\xFA", "\xE6\x97\xA5"},  // 日: two bytes in Shift-JIS
        {u'\u0107', "?", "?", "\xC4\x87"},             // ć: no look-alike "c"
    };
    for (const auto& c : cases) {
        EXPECT_EQ(western.bytesOf(c.unit), c.inWestern) << int(c.unit);
        EXPECT_EQ(japanese.bytesOf(c.unit), c.inJapanese) << int(c.unit);
        EXPECT_EQ(utf8.bytesOf(c.unit), c.inUtf8) << int(c.unit);
    }
    // The system's own ANSI code page is a code page the system has.
    EXPECT_NE(platform::AnsiCodePage().name(), "ANSI_X3.4-1968");
}

TEST(WindowsLogStream, SharedForReadingAndWritingWhileOpenWithCrLfLineEnds) {
    const ScratchFolder folder(L"migrator-log-");
    const std::string path = folder.utf8() + "\\DB_Migration_Log.txt";
    std::FILE* log = platform::openForAppending(path);
    ASSERT_NE(log, nullptr);
    std::fputs("first\n", log);
    std::fflush(log);
    // Another reader and another writer while the log is open.
    const std::wstring wide = platform::wideFromUtf8(path);
    std::FILE* reader = ::_wfsopen(wide.c_str(), L"rb", _SH_DENYNO);
    ASSERT_NE(reader, nullptr);
    char line[16] = {};
    EXPECT_EQ(std::fread(line, 1, sizeof line - 1, reader), 7u);
    EXPECT_STREQ(line, "first\r\n");
    std::fclose(reader);
    std::FILE* writer = ::_wfsopen(wide.c_str(), L"ab", _SH_DENYNO);
    ASSERT_NE(writer, nullptr);
    std::fputs("other\n", writer);
    std::fclose(writer);
    std::fputs("second\n", log);
    std::fclose(log);
    EXPECT_EQ(readAll(folder.path() / L"DB_Migration_Log.txt"), "first\r\nother\nsecond\r\n");

    // writeLog through it: every line end in the file is CRLF; the banner's
    // own "\r\n" stays in front of it.
    const std::string previous = logPath();
    setLogPath(path);
    writeLog("----------Finished migrating DB data----------\r\n", nullptr, 0);
    setLogPath(previous);
    const std::string text = readAll(folder.path() / L"DB_Migration_Log.txt");
    EXPECT_NE(text.find("    ----------Finished migrating DB data----------\r\r\n"),
              std::string::npos)
        << text;
}

TEST(WindowsStopEvents, EachConsoleEventIsNamed) {
    // Requests are numbered event + 1 (CTRL_C_EVENT is 0).
    const struct {
        DWORD event;
        const char* name;
    } cases[] = {{CTRL_C_EVENT, "CTRL_C_EVENT"},
                 {CTRL_BREAK_EVENT, "CTRL_BREAK_EVENT"},
                 {CTRL_CLOSE_EVENT, "CTRL_CLOSE_EVENT"},
                 {CTRL_LOGOFF_EVENT, "CTRL_LOGOFF_EVENT"},
                 {CTRL_SHUTDOWN_EVENT, "CTRL_SHUTDOWN_EVENT"}};
    for (const auto& c : cases) EXPECT_EQ(platform::signalName(int(c.event) + 1), c.name);
    EXPECT_EQ(platform::signalName(99), "signal 99");
}

}  // namespace
