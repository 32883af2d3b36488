/*
 * Turns Settings into the text described in settings.h and back again. FormatSettings writes the
 * version line, both flags, and the place only when it will read back. ParseSettings drops a
 * leading UTF-8 mark and splits the text at LF, dropping a CR before it. It checks the first
 * line's magic and version, then reads each key line. It stops at the first line it cannot accept
 * and returns Refused, which builds the player's message for that verdict and line.
 */
#include "pista/app/settings.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace solitario::pista {
namespace {

constexpr const char* MAGIC = "Pista ajustes ";
constexpr const char* UTF8_MARK = "\xEF\xBB\xBF";  // the mark Notepad may put before the text
constexpr std::size_t VERSION_DIGITS = 9;           // more would not fit an int: newer anyway

constexpr const char* MARK_KEY = "marca";
constexpr const char* ON_TOP_KEY = "siempre_visible";
constexpr const char* PLACE_KEY = "lugar";
constexpr std::size_t PLACE_VALUES = 4;

// An empty word is refused, so a first line of just "Pista ajustes " is malformed.
bool AllDigits(const std::string& text)
{
    if (text.empty()) return false;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Upper-case letters are refused, so "Marca 1" makes the file malformed rather than being skipped
// as an unknown key.
bool IsKey(const std::string& word)
{
    for (const char c : word) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

// Only spaces separate words, so a tab stays inside a word. "lugar  1 2" gives "lugar", "1" and
// "2", and words are never empty.
std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        if (line[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// Only these exact words are accepted: "01" or "true" is refused.
std::optional<bool> Flag(const std::string& word)
{
    if (word == "0") return false;
    if (word == "1") return true;
    return std::nullopt;
}

std::optional<int> Coordinate(const std::string& word)
{
    int value = 0;
    const char* end = word.data() + word.size();
    // from_chars takes a leading '-' but no '+' or space. A value past int gives an error, and
    // stop != end refuses "12px".
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    if (value < -MAX_SETTINGS_COORDINATE || value > MAX_SETTINGS_COORDINATE) return std::nullopt;
    return value;
}

// The window's place from its four edges, when they make a box.
std::optional<Box> PlaceOf(int left, int top, int right, int bottom)
{
    // An empty box is refused: "lugar 10 20 10 50" has no width.
    if (right <= left || bottom <= top) return std::nullopt;
    return Box{left, top, right - left, bottom - top};
}

SettingsRead Refused(SettingsVerdict verdict, int line)
{
    SettingsRead read;
    read.verdict = verdict;
    read.line = line;
    if (verdict == SettingsVerdict::Newer) {
        read.message = L"Los ajustes son de una versi\u00F3n m\u00E1s nueva de Pista: se usan los de siempre "
                       L"y no se tocan.";
    } else {
        read.message = L"El archivo de ajustes de Pista no se entiende";
        if (line > 0) read.message += L" (l\u00EDnea " + std::to_wstring(line) + L")";
        read.message += L": se guarda aparte y se usan los ajustes de siempre.";
    }
    return read;
}

}  // namespace

std::string FormatSettings(const Settings& settings)
{
    std::string text = MAGIC + std::to_string(SETTINGS_VERSION) + "\n";
    text += std::string(MARK_KEY) + (settings.markOn ? " 1\n" : " 0\n");
    text += std::string(ON_TOP_KEY) + (settings.alwaysOnTop ? " 1\n" : " 0\n");
    if (settings.place) {
        const Box& box = *settings.place;
        // Edges computed wide: a box near the int range must not wrap into one that reads back.
        const long long right = static_cast<long long>(box.x) + box.width;
        const long long bottom = static_cast<long long>(box.y) + box.height;
        const auto inRange = [](long long edge) {
            return edge >= -MAX_SETTINGS_COORDINATE && edge <= MAX_SETTINGS_COORDINATE;
        };
        // For example, x 99990 with width 20 gives a right edge of 100010, out of range, so no
        // lugar line is written and the read-back settings have no place.
        if (box.width > 0 && box.height > 0 && inRange(box.x) && inRange(box.y) && inRange(right) &&
            inRange(bottom)) {
            text += std::string(PLACE_KEY) + " " + std::to_string(box.x) + " " + std::to_string(box.y) + " " +
                    std::to_string(right) + " " + std::to_string(bottom) + "\n";
        }
    }
    return text;
}

SettingsRead ParseSettings(const std::string& whole)
{
    // An empty text reads as the defaults with Ok, the same as a file that is not there.
    if (whole.empty()) return {};
    // The size is checked before the text is copied.
    if (whole.size() > MAX_SETTINGS_BYTES) return Refused(SettingsVerdict::Malformed, 0);
    std::string text = whole;
    if (text.compare(0, std::char_traits<char>::length(UTF8_MARK), UTF8_MARK) == 0) {
        text.erase(0, std::char_traits<char>::length(UTF8_MARK));
    }

    std::vector<std::string> lines;
    // A text ending in LF makes no empty last line, because `at` then equals the size. "a\n\nb"
    // gives "a", "" and "b".
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }

    const std::string magic = MAGIC;
    if (lines.empty() || lines[0].compare(0, magic.size(), magic) != 0) {
        return Refused(SettingsVerdict::Malformed, 1);
    }
    const std::string version = lines[0].substr(magic.size());
    if (!AllDigits(version)) return Refused(SettingsVerdict::Malformed, 1);
    // Nine digits always fit an int, so stoi below cannot overflow. Ten or more are judged newer
    // without converting them.
    if (version.size() > VERSION_DIGITS) return Refused(SettingsVerdict::Newer, 1);
    const int number = std::stoi(version);
    if (number > SETTINGS_VERSION) return Refused(SettingsVerdict::Newer, 1);
    // An older version is read as malformed, not migrated.
    if (number < SETTINGS_VERSION) return Refused(SettingsVerdict::Malformed, 1);

    SettingsRead read;
    bool markSeen = false, onTopSeen = false, placeSeen = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const int lineNumber = static_cast<int>(i) + 1;
        const std::vector<std::string> words = Words(lines[i]);
        // Blank lines and lines of spaces only are skipped, but they still count toward the line
        // numbers.
        if (words.empty()) continue;
        const std::string& key = words[0];
        const std::size_t values = words.size() - 1;
        // Even an unknown key needs at least one value.
        if (!IsKey(key) || values == 0) return Refused(SettingsVerdict::Malformed, lineNumber);
        if (key == MARK_KEY || key == ON_TOP_KEY) {
            bool& seen = key == MARK_KEY ? markSeen : onTopSeen;
            // A flag with two values or more gets no value here, so it is refused.
            const std::optional<bool> flag = values == 1 ? Flag(words[1]) : std::nullopt;
            if (seen || !flag) return Refused(SettingsVerdict::Malformed, lineNumber);
            seen = true;
            (key == MARK_KEY ? read.settings.markOn : read.settings.alwaysOnTop) = *flag;
        } else if (key == PLACE_KEY) {
            if (placeSeen || values != PLACE_VALUES) return Refused(SettingsVerdict::Malformed, lineNumber);
            int edges[PLACE_VALUES] = {};
            for (std::size_t v = 0; v < PLACE_VALUES; ++v) {
                const std::optional<int> edge = Coordinate(words[v + 1]);
                if (!edge) return Refused(SettingsVerdict::Malformed, lineNumber);
                edges[v] = *edge;
            }
            // The four edges, left, top, right and bottom, become x, y, width and height.
            read.settings.place = PlaceOf(edges[0], edges[1], edges[2], edges[3]);
            if (!read.settings.place) return Refused(SettingsVerdict::Malformed, lineNumber);
            placeSeen = true;
        }
        // Any other key is a later program's, of this same version: skipped.
    }
    // Keys not present keep the defaults from Settings.
    return read;
}

}  // namespace solitario::pista
