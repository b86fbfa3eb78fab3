/*
 * Converts a project case to a blank-separated code page 950 text and back. On the way out, the
 * encode functions push values through an Encoder, which remembers its first failure and releases
 * bytes only if there was none. On the way in, a Decoder cuts the input into tokens, and the
 * decode functions take them in the order the encode functions wrote them, so the two sides must
 * change together. Tokens carry no names: one value too many or too few shifts all that follow.
 * Reading errors travel as a thrown Malformed, which parseProject turns into a result.
 */
#include "document/pff.h"

#include "document/cp950.h"
#include "document/savefile.h"
#include "texts/texts.h"

#include <algorithm>
#include <charconv>
#include <type_traits>

namespace ped {
namespace {

// Stands in for an empty value, which would otherwise leave no token and make the reader take the
// next value in its place. A value typed as exactly this text therefore reads back as empty in
// fields that use the marker.
constexpr std::string_view kEmptyMarker = "???";
constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80"; // U+3000 in UTF-8
constexpr std::string_view kLineEnd = "\r\n";
// A project file is a few kilobytes; anything beyond this is not one.
constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

// The Decoder splits at these characters and storedForm replaces the same set, so a character
// added here changes both sides. All of them lie below 0x40 and so cannot be the second byte of a
// code page 950 character.
bool isSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A control character other than the separators has no place in a value: neither typed text nor
// a file from elsewhere may carry one. Code page 950 trail bytes are never below 0x40, so the
// test holds on the raw bytes as well as on UTF-8.
bool isControl(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass as less than 0x20; the
    // cast prevents that.
    const auto b = static_cast<unsigned char>(c);
    return (b < 0x20 && !isSeparator(c)) || b == 0x7F;
}

// Two hex digits are enough, as it is called for characters isControl accepts, none above 0x7F.
// For 0x1B the high half gives '1' and the low half 'B', hence "U+001B".
std::string controlName(char c)
{
    static const char hex[] = "0123456789ABCDEF";
    const auto b = static_cast<unsigned char>(c);
    return std::string("U+00") + hex[b >> 4] + hex[b & 0xF];
}

// Names a value of the layout for messages: a text key, and for obstacle values the category
// and entry (counted from 0, shown from 1).
struct Field {
    // The -1 defaults mean "no category" or "no entry"; fieldName adds 1, so they reach the
    // message as 0.
    const char *key;
    int category = -1;
    int entry = -1;
};

std::string fieldName(const Field &f)
{
    const std::string category = std::to_string(f.category + 1);
    const std::string entry = std::to_string(f.entry + 1);
    return fillMessage(text(f.key), { category, entry });
}

// Indexed in step with the `values` arrays of encodeHeading and decodeHeading: the same nine
// places in the same order, with the date at index 2.
const Field kBasicFields[] = {
    { "Document.field.anaman" },
    { "Document.field.compan" },
    { "Document.field.date" },
    { "Document.field.anatime" },
    { "Document.field.FD" },
    { "Document.field.junction" },
    { "Document.field.jurisdict" },
    { "Document.field.anayear" },
    { "Document.field.prodescript" },
};

// ---------------------------------------------------------------- writing

enum class Empty { Refuse, Marker, Allowed };

// Callers need not check after each value: once one has failed, further values are ignored.
// Numbers and separators are still appended then, but finish() drops the whole text. One encoder
// serves one project, since finish() moves its contents out.
class Encoder {
public:
    bool failed() const { return result_.status != WriteStatus::Ok; }

    // A text value: blanks become U+3000, an empty one "???" where the layout allows.
    void value(std::string_view utf8, const Field &field, Empty empty = Empty::Refuse)
    {
        // Keeps the first failure: fail() overwrites status, field and detail, so a later bad
        // value would otherwise hide the one to report.
        if (failed())
            return;
        if (utf8.empty()) {
            if (empty == Empty::Marker) {
                out_ += kEmptyMarker;
                return;
            }
            // Empty::Allowed falls through and writes nothing. That suits only the last value of a
            // layout, where lastText accepts a missing token.
            if (empty == Empty::Refuse)
                fail(WriteStatus::EmptyValue, field, {});
            return;
        }
        // Runs before storedForm, and isControl passes over the separators because storedForm
        // turns them into U+3000 next.
        for (char c : utf8)
            if (isControl(c))
                return fail(WriteStatus::ControlCharacter, field, controlName(c));
        std::string bad;
        const std::optional<std::string> bytes = toCp950(storedForm(utf8), &bad);
        if (!bytes)
            return fail(WriteStatus::BadCharacter, field, bad);
        // The limit counts stored bytes, not typed characters: a blank has become U+3000, which
        // takes two bytes in code page 950, so "a b" counts as 1 + 2 + 1 = 4.
        if (bytes->size() > kMaxValueBytes)
            return fail(WriteStatus::TooLong, field, {});
        out_ += *bytes;
    }
    void number(long long n) { out_ += std::to_string(n); }
    void separator(int blanks) { out_.append(static_cast<std::size_t>(blanks), ' '); }
    void endLine() { out_ += kLineEnd; }

    WriteResult finish()
    {
        // The bytes are handed over only on success, so a failed result never carries half a
        // project.
        if (!failed())
            result_.bytes = std::move(out_);
        return std::move(result_);
    }

private:
    void fail(WriteStatus status, const Field &field, std::string detail)
    {
        result_.status = status;
        result_.field = fieldName(field);
        result_.detail = std::move(detail);
    }

    std::string out_;
    WriteResult result_;
};

// Writes what both layouts share. The analysis type has to be the first token, since parseProject
// chooses the layout by it.
template <typename Case> void encodeHeading(Encoder &e, int analysisType, const Case &c)
{
    e.number(analysisType);
    e.endLine();
    e.value(c.title, { "Document.field.title" });
    e.endLine();
    const BasicData &b = c.basic;
    // A named local because `values` holds its address until the loop below has ended.
    const std::string date = formatDate(b.date);
    const std::string *values[]
        = { &b.analyst, &b.agency, &date, &b.period, &b.routeEnds, &b.route, &b.owner, &b.year, &b.description };
    for (int i = 0; i < 9; ++i) {
        e.value(*values[i], kBasicFields[i], Empty::Marker);
        e.endLine();
    }
    // The flag is stored inverted: 0 means "no obstacles", and decodeHeading tests for 0 in the
    // same sense.
    e.number(c.noObstacles ? 0 : 1);
    e.endLine();
}

// Writes the counts of all categories first, then the entries, then the totals. The counts are the
// reader's only way to tell where a category ends: 2 entries in the first one mean 2 x 3 = 6
// tokens before the second begins.
void encodeObstacles(Encoder &e, const ObstacleCatalogue &c)
{
    for (int k = 0; k < kCategoryCount; ++k) {
        if (k > 0)
            e.separator(2);
        e.number(static_cast<long long>(c.obstacles[k].size()));
    }
    e.endLine();
    for (int k = 0; k < kCategoryCount; ++k) {
        const auto &entries = c.obstacles[k];
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const int entry = static_cast<int>(i);
            e.number(entries[i].checked ? 1 : 0);
            e.separator(1);
            // Name and width may be empty and then take the marker, so an entry is three tokens
            // whatever was filled in.
            e.value(entries[i].name, { "Document.field.obstacleName", k, entry }, Empty::Marker);
            e.separator(1);
            e.value(entries[i].lostWidth, { "Document.field.obstacleWidth", k, entry }, Empty::Marker);
            e.endLine();
        }
    }
    for (int k = 0; k < kCategoryCount; ++k) {
        if (k > 0)
            e.separator(2);
        // Totals have no marker: an empty one makes the whole write fail with EmptyValue.
        e.value(c.categoryTotals[k], { "Document.field.categoryTotal", k });
    }
    e.endLine();
}

// ---------------------------------------------------------------- reading

struct Token {
    // A view into the input, not a copy: the bytes given to the Decoder must outlive it.
    std::string_view bytes;
    int line = 0;
};

// Thrown by the Decoder and caught in parseProject, which copies it into the result. `expected`
// stays empty for surplus text and `found` for a missing value; `reason` is the finished message.
struct Malformed {
    int line;
    std::string expected;
    std::string found;
    std::string reason;
};

// A token for messages: decoded where possible, else its bytes in hexadecimal; long ones cut.
std::string describeToken(std::string_view bytes)
{
    // Counted in bytes, and applied both to the stored token and to its UTF-8 form, which may be
    // longer.
    constexpr std::size_t kShown = 60;
    // Control characters are shown as bytes: a message never carries one to a terminal.
    const bool control = std::any_of(bytes.begin(), bytes.end(), isControl);
    // Stays empty when the token holds a control character or its head does not decode; the
    // hexadecimal form further down is then used.
    std::optional<std::string> utf8;
    if (!control) {
        // Only the head is decoded, so a bad byte further on goes unnoticed here and a long token
        // still shows its readable start.
        std::string_view head = bytes.substr(0, kShown + 1);
        std::size_t bad = 0;
        utf8 = fromCp950(head, &bad);
        // The cut may fall between the two bytes of a character.
        if (!utf8 && head.size() < bytes.size() && bad + 1 == head.size())
            utf8 = fromCp950(head.substr(0, bad));
    }
    if (utf8) {
        // Either length can call for the cut: 30 Chinese characters are 60 stored bytes but 90 in
        // UTF-8, and are cut to 60 bytes, that is 20 characters.
        if (utf8->size() > kShown || bytes.size() > kShown + 1) {
            std::size_t cut = std::min(kShown, utf8->size());
            // Steps back while the first dropped byte is a continuation byte (10xxxxxx), so no
            // character is split. With one ASCII letter before three-byte characters, byte 60 is
            // the last of the character starting at 58, and the cut moves to 58.
            while (cut > 0 && cut < utf8->size() && (static_cast<unsigned char>((*utf8)[cut]) & 0xC0) == 0x80)
                --cut;
            utf8->resize(cut);
            *utf8 += "…";
        }
        return *utf8;
    }
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Shows at most 20 bytes, each as two digits with blanks between, such as "A4 5C".
    for (std::size_t i = 0; i < bytes.size() && i < 20; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!out.empty())
            out += ' ';
        out += hex[b >> 4];
        out += hex[b & 0xF];
    }
    if (bytes.size() > 20)
        out += " …";
    return out;
}

// The value with each run of U+3000 that does not stand between two non-ASCII characters turned
// into as many ASCII blanks.
std::string typedBlanks(std::string utf8)
{
    // Without any U+3000 the text goes back unchanged and nothing is copied.
    std::size_t run = utf8.find(kFullWidthSpace);
    if (run == std::string::npos)
        return utf8;
    std::string out;
    out.reserve(utf8.size());
    std::size_t copied = 0;
    while (run != std::string::npos) {
        std::size_t end = run;
        // Extends `end` past the whole run. Comparing at the very end of the string is allowed and
        // simply finds no match, which stops the loop.
        while (utf8.compare(end, kFullWidthSpace.size(), kFullWidthSpace) == 0)
            end += kFullWidthSpace.size();
        // The characters beside the run: the byte before it ends a character, the byte after it
        // starts one; either is ASCII exactly when it is below 0x80.
        const bool wideBefore = run > 0 && static_cast<unsigned char>(utf8[run - 1]) >= 0x80;
        // A run at the start or end of the text lacks a neighbour on that side, so it becomes
        // ASCII blanks.
        const bool wideAfter = end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0x80;
        out.append(utf8, copied, run - copied);
        if (wideBefore && wideAfter)
            out.append(utf8, run, end - run);
        else
            out.append((end - run) / kFullWidthSpace.size(), ' ');
        copied = end;
        run = utf8.find(kFullWidthSpace, end);
    }
    out.append(utf8, copied, std::string::npos);
    return out;
}

// The constructor splits the whole input; after that the tokens are taken strictly forward, one
// per call, so the order of the calls is the file's layout. Line breaks count only for the line
// numbers in messages.
class Decoder {
public:
    Decoder(std::string_view bytes, const CalendarDate &today, std::vector<std::string> &warnings)
        : today_(today)
        , warnings_(warnings)
    {
        int line = 1;
        std::size_t i = 0;
        while (i < bytes.size()) {
            if (isSeparator(bytes[i])) {
                // Only '\n' advances the count, so "\r\n" is one line end.
                if (bytes[i] == '\n')
                    ++line;
                ++i;
                continue;
            }
            const std::size_t start = i;
            while (i < bytes.size() && !isSeparator(bytes[i]))
                ++i;
            tokens_.push_back({ bytes.substr(start, i - start), line });
        }
        // This is the line named when a value is missing. After a closing '\n' the count stands on
        // an empty line: "0\r\nA\r\n" ends at 3, and the last line with text is 2.
        lastLine_ = line;
        if (!bytes.empty() && bytes.back() == '\n')
            lastLine_ = line - 1;
        if (lastLine_ < 1)
            lastLine_ = 1;
    }

    // The next value's bytes as stored, without taking it.
    std::string_view peek() const { return pos_ < tokens_.size() ? tokens_[pos_].bytes : std::string_view(); }

    // The first value: the analysis type, or nullopt when it is not an integer.
    std::optional<long long> analysisType()
    {
        if (tokens_.empty())
            return std::nullopt;
        // The token is taken even when it is no integer; parseProject stops in that case.
        return toInteger(tokens_[pos_++].bytes);
    }

    std::string text(const Field &field, Empty empty = Empty::Refuse)
    {
        const Token &t = next([&] { return fieldName(field); });
        std::string utf8 = decode(t, field);
        if (empty == Empty::Marker && utf8 == kEmptyMarker)
            return {};
        return utf8;
    }

    // The last value of the file: missing means "not computed yet", and the default stays.
    void lastText(std::string &value, const Field &field)
    {
        // Correct only for the final value of a layout: anywhere else a missing token must reach
        // next(), which reports the file as truncated.
        if (pos_ < tokens_.size())
            value = text(field);
    }

    // The range is checked, both ends included, only when `high` is above `low`. Equal bounds, as
    // in (0, 0), mean that any integer is accepted, which is how the flags are read.
    long long integer(const Field &field, long long low, long long high)
    {
        // Messages are made only when needed: reading a good file builds none.
        const auto expected = [&] {
            return high > low ? fillMessage(::ped::text("Document.form.integerRange"),
                       { fieldName(field), std::to_string(low), std::to_string(high) })
                              : fillMessage(::ped::text("Document.form.integer"), { fieldName(field) });
        };
        const Token &t = next(expected);
        const std::optional<long long> n = toInteger(t.bytes);
        if (!n || (high > low && (*n < low || *n > high)))
            throw malformedAt(t, expected());
        return *n;
    }

    // A text that is no date does not end the reading: today's date takes its place and a warning
    // is added. A missing token, a control character or undecodable bytes still throw.
    CalendarDate date(const Field &field)
    {
        const Token &t = next([&] { return fieldName(field); });
        const std::string utf8 = decode(t, field);
        if (std::optional<CalendarDate> d = parseDate(utf8))
            return *d;
        warnings_.push_back(
            fillMessage(::ped::text("Document.read.badDate"), { describeToken(t.bytes), formatDate(today_) }));
        return today_;
    }

    // Called after the last value of a layout. Leftover tokens mean that the values did not line
    // up with the layout, for instance because an obstacle count was too small, so the file is
    // refused.
    void expectEnd()
    {
        if (pos_ < tokens_.size()) {
            const Token &t = tokens_[pos_];
            const std::string found = describeToken(t.bytes);
            throw Malformed { t.line, {}, found,
                fillMessage(::ped::text("Document.read.extra"), { std::to_string(t.line), found }) };
        }
    }

private:
    // std::from_chars does not accept a leading '+', so one is removed first: "+5" gives 5, "++5"
    // and a lone "+" give nothing.
    static std::optional<long long> toInteger(std::string_view token)
    {
        std::string_view digits = token;
        if (!digits.empty() && digits.front() == '+')
            digits.remove_prefix(1);
        if (digits.empty() || digits.front() == '+')
            return std::nullopt;
        long long n = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The whole token has to be a number: "12a" stops early and is refused, as is a value too
        // large for long long.
        if (ec != std::errc {} || end != digits.data() + digits.size())
            return std::nullopt;
        return n;
    }

    // `expected` is a callable, run only when the tokens have run out. The returned reference
    // stays valid because tokens_ does not change after construction.
    template <typename Expected> const Token &next(const Expected &expected)
    {
        if (pos_ >= tokens_.size()) {
            const std::string what = expected();
            throw Malformed { lastLine_, what, {},
                fillMessage(::ped::text("Document.read.truncated"), { std::to_string(lastLine_), what }) };
        }
        return tokens_[pos_++];
    }

    // A value as the user typed it: the writer stores every blank as U+3000, so a run of U+3000
    // reads back as blanks unless it stands between two non-ASCII characters (full-width spacing
    // inside Chinese text, as typed there).
    std::string decode(const Token &t, const Field &field)
    {
        // Checked on the raw bytes before decoding, so a control character gets its own message
        // instead of passing into the value.
        for (char c : t.bytes) {
            if (isControl(c)) {
                const std::string name = fieldName(field);
                throw Malformed { t.line, name, controlName(c),
                    fillMessage(
                        ::ped::text("Document.read.control"), { std::to_string(t.line), name, controlName(c) }) };
            }
        }
        std::optional<std::string> utf8 = fromCp950(t.bytes);
        if (!utf8) {
            const std::string name = fieldName(field);
            const std::string found = describeToken(t.bytes);
            throw Malformed { t.line, name, found,
                fillMessage(::ped::text("Document.read.badBytes"), { std::to_string(t.line), name, found }) };
        }
        return typedBlanks(std::move(*utf8));
    }

    // Returns the error rather than throwing it, so that `throw` stands at the call.
    static Malformed malformedAt(const Token &t, const std::string &expected)
    {
        const std::string found = describeToken(t.bytes);
        return Malformed { t.line, expected, found,
            fillMessage(::ped::text("Document.read.malformed"), { std::to_string(t.line), expected, found }) };
    }

    std::vector<Token> tokens_;
    std::size_t pos_ = 0;
    // Reported by next() when a value is missing, as there is then no token to take a line from.
    int lastLine_ = 1;
    CalendarDate today_;
    // Refers to the caller's list, which has to outlive the decoder.
    std::vector<std::string> &warnings_;
};

// Mirror of encodeHeading, beginning after the analysis type, which parseProject has already
// taken.
template <typename Case> void decodeHeading(Decoder &d, Case &c)
{
    c.title = d.text({ "Document.field.title" });
    BasicData &b = c.basic;
    // The null at index 2 marks the date, which is no string and goes through date() with its
    // fallback to today.
    std::string *values[]
        = { &b.analyst, &b.agency, nullptr, &b.period, &b.routeEnds, &b.route, &b.owner, &b.year, &b.description };
    for (int i = 0; i < 9; ++i) {
        if (values[i])
            *values[i] = d.text(kBasicFields[i], Empty::Marker);
        else
            b.date = d.date(kBasicFields[i]);
    }
    // Equal bounds switch the range check off: 0 means no obstacles, any other integer means there
    // are some.
    c.noObstacles = d.integer({ "Document.field.obstacleFlag" }, 0, 0) == 0;
}

// Mirror of encodeObstacles: all counts, then three tokens per entry, then the totals.
void decodeObstacles(Decoder &d, ObstacleCatalogue &c)
{
    long long counts[kCategoryCount];
    // The counts come from the file and are not used to reserve memory. One larger than the file's
    // contents ends in a "truncated" error at the first missing token, so entries grow only as
    // tokens are found.
    for (int k = 0; k < kCategoryCount; ++k)
        counts[k] = d.integer({ "Document.field.obstacleCount", k }, 0, 1'000'000);
    for (int k = 0; k < kCategoryCount; ++k) {
        auto &entries = c.obstacles[k];
        // Drops whatever entries a new case starts with; the file's list replaces them.
        entries.clear();
        for (long long i = 0; i < counts[k]; ++i) {
            const int entry = static_cast<int>(i);
            Obstacle o;
            // "1" ticks the entry; any other number leaves it as a new entry is, unticked.
            o.checked = d.integer({ "Document.field.obstacleState", k, entry }, 0, 0) == 1;
            o.name = d.text({ "Document.field.obstacleName", k, entry }, Empty::Marker);
            o.lostWidth = d.text({ "Document.field.obstacleWidth", k, entry }, Empty::Marker);
            entries.push_back(std::move(o));
        }
    }
    for (int k = 0; k < kCategoryCount; ++k)
        c.categoryTotals[k] = d.text({ "Document.field.categoryTotal", k });
}

// The calls follow encodeProject(const OperationalCase &) value by value; moving one without its
// counterpart misreads the file.
OperationalCase decodeOperational(Decoder &d)
{
    OperationalCase c;
    decodeHeading(d, c);
    // integer() has already confined the number to 0 .. kClassCount - 1, so narrowing it to int
    // loses nothing and classAt gets a valid index.
    c.facilityClass = classAt(int(d.integer({ "Document.field.facilityClass" }, 0, kClassCount - 1)));
    c.losIndex = gradeAt(int(d.integer({ "Document.field.losIndex" }, 0, kGradeCount - 1)));
    c.losDescIndex = static_cast<int>(d.integer({ "Document.field.losDescIndex" }, 0, kDescriptionCount - 1));
    c.flow = d.text({ "Document.field.flow" });
    c.length = d.text({ "Document.field.length" });
    c.width = d.text({ "Document.field.width" });
    decodeObstacles(d, c);
    c.lostWidth = d.text({ "Document.field.lostWidth" });
    c.effWidth = d.text({ "Document.field.effWidth" });
    c.density = d.text({ "Document.field.density" });
    c.flowPerWidth = d.text({ "Document.field.flowPerWidth" });
    c.losLetter = d.text({ "Document.field.losLetter" });
    // The one value that may be missing: an empty text is written as nothing, and the default then
    // stays.
    d.lastText(c.losText, { "Document.field.losText" });
    d.expectEnd();
    return c;
}

// Differs from the operational layout in more than its fields: the lost width comes before the
// obstacles here, and after them there.
PlanningCase decodePlanning(Decoder &d, std::string &designLevelText)
{
    PlanningCase c;
    decodeHeading(d, c);
    c.facilityClass = classAt(int(d.integer({ "Document.field.facilityClass" }, 0, kClassCount - 1)));
    // Copied before integer() takes the token, and even if that then refuses it. A copy is needed
    // because the tokens only view the input.
    designLevelText = std::string(d.peek());
    c.designLos = gradeAt(int(d.integer({ "Document.field.designLos" }, 0, kGradeCount - 1)));
    c.losDescIndex = static_cast<int>(d.integer({ "Document.field.losDescIndex" }, 0, kDescriptionCount - 1));
    c.flow = d.text({ "Document.field.flow" });
    c.lostWidth = d.text({ "Document.field.lostWidth" });
    decodeObstacles(d, c);
    c.flowStandard = d.text({ "Document.field.flowStandard" });
    d.lastText(c.minWidth, { "Document.field.minWidth" });
    d.expectEnd();
    return c;
}

} // namespace

// ---------------------------------------------------------------- public

std::string storedForm(std::string_view value)
{
    // The scan goes byte by byte, yet cannot hit the inside of a UTF-8 character, whose bytes are
    // all 0x80 or above. The reserved size is a minimum, as each blank grows from 1 byte to 3: "a
    // b" becomes 5 bytes.
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        if (isSeparator(ch))
            out += kFullWidthSpace;
        else
            out += ch;
    }
    return out;
}

// Accepts year, month and day with slashes, each of one to four digits, or exactly ten characters
// with dashes: "2024/5/1" and "2024-05-01" pass, "2024-5-1" does not. The day must exist in its
// month.
std::optional<CalendarDate> parseDate(std::string_view text)
{
    const auto parts = [&](char sep) -> std::optional<CalendarDate> {
        int values[3] = {};
        std::size_t pos = 0;
        for (int i = 0; i < 3; ++i) {
            // The last part runs to the end of the text, so a third separator falls into it and
            // fails the digit test.
            const std::size_t end = i < 2 ? text.find(sep, pos) : text.size();
            if (end == std::string_view::npos || end == pos || end - pos > 4)
                return std::nullopt;
            for (std::size_t j = pos; j < end; ++j)
                if (text[j] < '0' || text[j] > '9')
                    return std::nullopt;
            // The result needs no check: the part is one to four digits by now, which fits an int.
            std::from_chars(text.data() + pos, text.data() + end, values[i]);
            pos = end + 1;
        }
        return CalendarDate { values[0], values[1], values[2] };
    };
    std::optional<CalendarDate> d = parts('/');
    if (!d && text.size() == 10 && text[4] == '-' && text[7] == '-')
        d = parts('-');
    // The month must be within 1 to 12 before it indexes kDays below.
    if (!d || d->year < 1 || d->month < 1 || d->month > 12 || d->day < 1)
        return std::nullopt;
    static constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    // Years divisible by 100 are leap years only if divisible by 400: 29 February exists in 2000
    // but not in 1900.
    const bool leap = (d->year % 4 == 0 && d->year % 100 != 0) || d->year % 400 == 0;
    const int days = d->month == 2 && leap ? 29 : kDays[d->month - 1];
    if (d->day > days)
        return std::nullopt;
    return d;
}

std::string WriteResult::message() const
{
    switch (status) {
    case WriteStatus::Ok:
        return {};
    case WriteStatus::EmptyValue:
        return fillMessage(text("Document.write.empty"), { field });
    case WriteStatus::BadCharacter:
        return fillMessage(text("Document.write.badCharacter"), { field, detail });
    case WriteStatus::ControlCharacter:
        return fillMessage(text("Document.write.control"), { field, detail });
    case WriteStatus::TooLong:
        return fillMessage(text("Document.write.tooLong"), { field, std::to_string(kMaxValueBytes) });
    // Here `field` holds the path and `detail` the system's error, as writeCase sets them.
    case WriteStatus::CannotWrite:
        return fillMessage(text("Document.write.failed"), { field, detail });
    }
    return {};
}

// Line ends and double blanks are alike to the Decoder; what counts is the order of the values and
// at least one separator between them.
WriteResult encodeProject(const OperationalCase &c)
{
    Encoder e;
    encodeHeading(e, 0, c);
    e.number(c.facilityClass);
    e.endLine();
    e.number(c.losIndex);
    e.separator(2);
    e.number(c.losDescIndex);
    e.endLine();
    e.value(c.flow, { "Document.field.flow" });
    e.endLine();
    e.value(c.length, { "Document.field.length" });
    e.separator(2);
    e.value(c.width, { "Document.field.width" });
    e.endLine();
    encodeObstacles(e, c);
    e.value(c.lostWidth, { "Document.field.lostWidth" });
    e.endLine();
    e.value(c.effWidth, { "Document.field.effWidth" });
    e.separator(2);
    e.value(c.density, { "Document.field.density" });
    e.separator(1);
    e.value(c.flowPerWidth, { "Document.field.flowPerWidth" });
    e.endLine();
    e.value(c.losLetter, { "Document.field.losLetter" });
    e.separator(2);
    // May be empty only because it is the last value: the line then ends in blanks and lastText
    // finds no token.
    e.value(c.losText, { "Document.field.losText" }, Empty::Allowed);
    e.endLine();
    return e.finish();
}

WriteResult encodeProject(const PlanningCase &c)
{
    Encoder e;
    encodeHeading(e, 1, c);
    e.number(c.facilityClass);
    e.separator(2);
    e.number(c.designLos);
    e.separator(2);
    e.number(c.losDescIndex);
    e.endLine();
    e.value(c.flow, { "Document.field.flow" });
    e.separator(2);
    e.value(c.lostWidth, { "Document.field.lostWidth" });
    e.endLine();
    encodeObstacles(e, c);
    e.value(c.flowStandard, { "Document.field.flowStandard" });
    e.separator(2);
    // Last in this layout, and so allowed to be empty, like losText in the other.
    e.value(c.minWidth, { "Document.field.minWidth" }, Empty::Allowed);
    e.endLine();
    return e.finish();
}

WriteResult encodeProject(const Project &project)
{
    return std::visit([](const auto &c) { return encodeProject(c); }, project);
}

namespace {

// Encodes everything in memory first, so a value that cannot be stored leaves the file at `path`
// untouched.
template <typename Case> WriteResult writeCase(const Case &c, const std::string &path)
{
    WriteResult result = encodeProject(c);
    if (!result.ok())
        return result;
    if (std::optional<std::string> error = writeFileAtomically(path, result.bytes)) {
        result.status = WriteStatus::CannotWrite;
        result.field = path;
        result.detail = *error;
    }
    // Cleared after success and failure alike: callers that write to a file get only the status.
    result.bytes.clear();
    return result;
}

} // namespace

WriteResult writeProject(const OperationalCase &c, const std::string &path)
{
    return writeCase(c, path);
}
WriteResult writeProject(const PlanningCase &c, const std::string &path)
{
    return writeCase(c, path);
}
WriteResult writeProject(const Project &project, const std::string &path)
{
    return std::visit([&](const auto &c) { return writeCase(c, path); }, project);
}

std::string ReadResult::message() const
{
    switch (status) {
    case ReadStatus::Ok:
        return {};
    case ReadStatus::CannotOpen:
        return fillMessage(text("Document.read.cannotOpen"), { reason });
    case ReadStatus::NotAProject:
        return text("Document.read.notAProject");
    case ReadStatus::Malformed:
        return reason;
    }
    return {};
}

// Yields either a complete project, perhaps with warnings, or none. A first token other than 0 or
// 1 means "not a project"; an error after it means "malformed", with its line and message.
ReadResult parseProject(std::string_view bytes, const CalendarDate &today)
{
    ReadResult result;
    // The decoder adds to result.warnings by reference, so `result` has to be declared before it.
    Decoder d(bytes, today, result.warnings);
    const std::optional<long long> type = d.analysisType();
    if (!type || (*type != 0 && *type != 1)) {
        result.status = ReadStatus::NotAProject;
        return result;
    }
    try {
        if (*type == 0)
            result.project = decodeOperational(d);
        else
            result.project = decodePlanning(d, result.designLevelText);
        result.status = ReadStatus::Ok;
    } catch (const Malformed &m) {
        result.status = ReadStatus::Malformed;
        result.project.reset();
        // Warnings about replaced values mean nothing without the project they belong to.
        result.warnings.clear();
        result.line = m.line;
        result.expected = m.expected;
        result.found = m.found;
        result.reason = m.reason;
    }
    return result;
}

ReadResult readProject(const std::string &path, const CalendarDate &today)
{
    const FileContents file = readWholeFile(path, kMaxFileBytes);
    // Tested before `bytes`, so that an oversized file is reported as malformed and not as one
    // that cannot be opened.
    if (file.tooLarge) {
        ReadResult result;
        result.status = ReadStatus::Malformed;
        result.reason = text("Document.read.tooLarge");
        return result;
    }
    if (!file.bytes) {
        ReadResult result;
        result.status = ReadStatus::CannotOpen;
        result.reason = file.error;
        return result;
    }
    // The tokens view the file's bytes, which `file` keeps alive until parsing is done; the result
    // holds its own strings.
    return parseProject(*file.bytes, today);
}

} // namespace ped
