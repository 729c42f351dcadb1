/*
 * Resolves a key by asking the registered translator first and then scanning the text of the key's
 * section line by line. A section is registered at its first lookup: its file is checked,
 * unscrambled into a temporary stream and kept open there for later scans. Sections, result
 * buffers and translator live in one process-wide catalogue that is used without a lock. Failures
 * along the way make the lookup answer the caller's default pointer, which GetMessageFormat also
 * uses to recognise an untranslated text.
 */
#include "KvKernel/base/KvMessages.h"

#include "KvKernel/base/KvMessageScramble.h"
#include "KvKernel/base/KvReport.h"
#include "platform/win/CodePage.h"
#include "platform/win/TempFile.h"
#include "platform/win/WideFormat.h"
#include "platform/win/WideStdio.h"
#include "platform/win/WinSystem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMaxSections = 256;
constexpr int kMaxKeyLength = 255;
constexpr int kRingSize = 20;
constexpr int kResultSize = 512;
constexpr int kLineSize = 2048;

struct Section {
    std::u16string name;
    std::FILE* stream; // null for a section without a file
};

struct Catalogue {
    std::vector<Section> sections;
    char16_t ring[kRingSize][kResultSize] = {};
    // Starting at the last buffer makes the first call of NextBuffer hand out buffer 0.
    int lastBuffer = kRingSize - 1;
    KvMessageTranslator translator = nullptr;

    // Each call uses up a buffer, including one taken for a translator that then answers nothing;
    // the 21st call overwrites the text of the first.
    char16_t* NextBuffer() {
        lastBuffer = lastBuffer == kRingSize - 1 ? 0 : lastBuffer + 1;
        return ring[lastBuffer];
    }
    ~Catalogue() { Close(); }
    void Close() {
        for (Section& s : sections)
            if (s.stream)
                std::fclose(s.stream);
        sections.clear();
    }
};

Catalogue& TheCatalogue() {
    // Built on first use and destroyed at normal process exit, which closes the streams still
    // open.
    static Catalogue catalogue;
    return catalogue;
}

// The pointer leads into the sections vector, so registering another section or closing the
// catalogue can invalidate it. For a name registered twice, the first entry wins.
const Section* FindSection(const std::u16string& name) {
    for (const Section& s : TheCatalogue().sections)
        if (s.name == name)
            return &s;
    return nullptr;
}

// Copies the text of an entry into the result, turning escapes into characters; at most 511 units and a NUL.
void CopyUnescaped(const char16_t* text, std::size_t length, char16_t* result) {
    std::size_t out = 0;
    // Stopping at 511 units leaves room for the NUL. The limit counts units written, so an escape
    // of two units uses up one.
    for (std::size_t i = 0; i < length && out < kResultSize - 1; ++i) {
        char16_t c = text[i];
        if (c == u'\\') {
            if (++i == length)
                break; // a backslash at the very end is dropped
            switch (text[i]) {
            case u'b':
                c = 8;
                break;
            case u'f':
                c = 12;
                break;
            case u'n':
                c = 10;
                break;
            case u'r':
                c = 13;
                break;
            case u't':
                c = 9;
                break;
            case u'v':
                c = 11;
                break;
            default:
                // Any other escaped unit stands for itself, so a doubled backslash gives one
                // backslash.
                c = text[i];
                break;
            }
        }
        result[out++] = c;
    }
    result[out] = 0;
}

// Asks the outside translator, if any; a failure inside it shows a message box.
const char16_t* Translate(const char16_t* key, const char16_t* defaultText) {
    Catalogue& catalogue = TheCatalogue();
    if (!catalogue.translator)
        return nullptr;
    char16_t* result = catalogue.NextBuffer();
    // Buffers are reused, so an old text would show through if the translator reported success
    // without writing.
    result[0] = 0;
    try {
        if (catalogue.translator(key, defaultText, result) > 0) {
            // Ends the text even when the translator filled all 512 units.
            result[kResultSize - 1] = 0;
            return result;
        }
    } catch (...) {
        ShowMessageBox(GetFocusWindow(), u"Abnormal call to message function !", u"Error", kMessageBoxIconInformation);
    }
    return nullptr;
}

} // namespace

const char16_t* GetMessageText(const char16_t* key, const char16_t* defaultText) {
    if (!key)
        return defaultText;
    std::u16string copy(key, std::char_traits<char16_t>::length(key));
    // The cut comes before the search for the colon, so a colon past the first 255 units is not
    // found and the default is answered.
    if (copy.size() > kMaxKeyLength)
        copy.resize(kMaxKeyLength);
    std::size_t colon = copy.find(u':');
    // The first colon splits the key: "GEN:12" gives section "GEN" and number "12", while "GEN"
    // and "GEN:" both answer the default.
    if (colon == std::u16string::npos || colon + 1 == copy.size())
        return defaultText;
    std::u16string section = copy.substr(0, colon);
    std::u16string number = copy.substr(colon + 1);

    if (const char16_t* translated = Translate(copy.c_str(), defaultText))
        return translated;

    const Section* entry = FindSection(section);
    if (!entry) {
        const char* folder = std::getenv("ZELAMSGS");
        const char* language = std::getenv("ZELALNG");
        if (!folder || !language) {
            // Registers the section without a stream, so that later lookups find it and stop at
            // the stream test instead of reading the environment again.
            OpenMessageFile(section.c_str(), nullptr, nullptr);
            return defaultText;
        }
        std::string path = std::string(folder) + "/" + Utf16ToUtf8String(section.c_str()) + "." + language;
        std::u16string extension = Utf8ToUtf16String(language);
        int index = OpenMessageFile(section.c_str(), path.c_str(), extension.c_str());
        // A failed open registers nothing, so the next lookup in this section tries the file
        // again.
        if (index < 0)
            return defaultText;
        // Fetched by index after the registration, which may have moved the vector's elements.
        entry = &TheCatalogue().sections[static_cast<std::size_t>(index)];
    }
    if (!entry->stream)
        return defaultText;

    std::FILE* stream = entry->stream;
    // The stream is shared by all lookups of the section and stands wherever the last one stopped.
    std::rewind(stream);
    char16_t line[kLineSize];
    while (ReadWideLine(line, kLineSize, stream)) {
        if (line[0] == u'#')
            continue;
        // The entry begins with the number and a colon right after it.
        if (std::char_traits<char16_t>::length(line) <= number.size() ||
            std::char_traits<char16_t>::compare(line, number.data(), number.size()) != 0 || line[number.size()] != u':')
            continue;
        // For number 12, the line "12:Text" leaves "Text" here, while "123:Text" was passed over
        // because a 3 stands where the colon must be.
        const char16_t* text = line + number.size() + 1;
        std::size_t length = std::char_traits<char16_t>::length(text);
        // Drop the line end: the last unit, and a carriage return before it.
        if (length > 0)
            --length;
        if (length > 0 && text[length - 1] == u'\r')
            --length;
        char16_t* result = TheCatalogue().NextBuffer();
        CopyUnescaped(text, length, result);
        return result;
    }
    return defaultText;
}

const char16_t* GetMessageFormat(const char16_t* key, const char16_t* defaultFormat) {
    const char16_t* text = GetMessageText(key, defaultFormat);
    // The same pointer means that no translation was found, so there is nothing to compare.
    if (text == defaultFormat || WideFormatsTakeSameArguments(text, defaultFormat))
        return text;
    return defaultFormat;
}

int OpenMessageFile(const char16_t* section, const char* path, const char16_t* extension) {
    Catalogue& catalogue = TheCatalogue();
    if (!section || catalogue.sections.size() >= kMaxSections)
        return -1;
    std::FILE* stream = nullptr;
    if (path) {
        std::FILE* file = std::fopen(path, "rb");
        if (!file) {
            int error = errno;
            std::FILE* err = GetWideStderr();
            WideFilePrintf(err, u"%hs: %hs\n", GetKernelErrorBanner(), std::strerror(error));
            WideFilePrintf(err, u"Unable to read message file %hs.\n", path);
            WideFilePrintf(err, u"\n");
            return -1;
        }
        stream = CreateTempFile();
        if (!stream) {
            std::fclose(file);
            return -1;
        }
        // Only the unscrambled copy is kept; the message file is closed whether or not this
        // succeeds.
        int result = ReadMessageFile(file, stream, section, extension ? extension : u"");
        std::fclose(file);
        std::fflush(stream);
        if (result != 0) {
            // The stream is not registered yet, so Close would never reach it.
            std::fclose(stream);
            return -1;
        }
    }
    catalogue.sections.push_back(Section{section, stream});
    return static_cast<int>(catalogue.sections.size() - 1);
}

std::string GetMessageFileHeader(const char16_t* section, const char16_t* extension) {
    return "FICHIER de MESSAGES:" + Utf16ToUtf8String(section) + ":" + Utf16ToUtf8String(extension) + "\n";
}

int ReadMessageFile(std::FILE* file, std::FILE* stream, const char16_t* section, const char16_t* extension) {
    if (!file || !stream)
        return -1;
    // The table must exist before the first block, since unscrambling fails without one.
    BuildMessageSubstitutionTable(GetMessageScrambleKey(), 256);
    unsigned char block[kMessageBlockSize];
    // The header takes a whole block however short its text is, so a file under 256 bytes is
    // refused.
    if (std::fread(block, 1, kMessageBlockSize, file) != kMessageBlockSize)
        return -1;
    if (UnscrambleMessageBlock(block, kMessageBlockSize, block) != 0)
        return -1;
    const char* header = reinterpret_cast<const char*>(block);
    // The search for the NUL is bounded by the block; a result of 256 means there is none, and the
    // file is refused.
    std::size_t headerLength = ::strnlen(header, kMessageBlockSize);
    if (headerLength == kMessageBlockSize ||
        GetMessageFileHeader(section, extension) != std::string(header, headerLength))
        return -1;
    // Each block is unscrambled in place and on its own, and a short block is the last one.
    for (;;) {
        std::size_t n = std::fread(block, 1, kMessageBlockSize, file);
        if (n == 0)
            break;
        if (UnscrambleMessageBlock(block, static_cast<int>(n), block) != 0 || std::fwrite(block, 1, n, stream) != n)
            return -1;
        if (n < kMessageBlockSize)
            break;
    }
    return 0;
}

std::FILE* CreateTempFile() {
    // The error code selects the text for the standard error stream; the path fills its one %hs.
    int error = 0;
    std::string path;
    std::FILE* stream = OpenAnonymousTempFile(&error, &path);
    if (stream)
        return stream;
    const char16_t* format;
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        format = u"_sopen() File or path not found %hs\n";
        break;
    case EACCES:
    case EROFS:
    case EISDIR:
        format = u"_sopen() Given path is a directory, or file %hs is read-only, but an open-for-writing operation "
                 u"was attempted\n";
        break;
    case EEXIST:
        format = u"_sopen() _O_CREAT and _O_EXCL flags were given, but file %hs already exists\n";
        break;
    case EINVAL:
        format = u"_sopen() Invalid oflag or shflag argument for %hs\n";
        break;
    case EMFILE:
    case ENFILE:
        format = u"_sopen() No more file handles available for %hs\n";
        break;
    default:
        format = u"_sopen() Unknown error on %hs\n";
        break;
    }
    WideFilePrintf(GetWideStderr(), format, path.c_str());
    KvSessionCallbacks& table = GetReportTable();
    // A general notice follows through the session's printer, or through PrintMessage when the
    // session has set none.
    KvPrintFunction print = table.printMessage ? table.printMessage : PrintMessage;
    print(u"Unable to create a temporary file: check the TMPDIR variable or the disk access.\n");
    return nullptr;
}

const char* GetKernelErrorBanner() {
    return "** OVK Error";
}

void SetMessageTranslator(KvMessageTranslator translator) {
    // Null switches outside translation off, as Translate then answers null at once.
    TheCatalogue().translator = translator;
}

void ResetMessageCatalogue() {
    // The translator and the result buffers are left alone, so texts already handed out stay
    // readable.
    TheCatalogue().Close();
}
