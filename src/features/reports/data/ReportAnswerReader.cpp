#include "features/reports/data/ReportAnswerReader.h"

#include "core/utils/DecimalText.h"
#include "core/utils/IsoTime.h"
#include "core/utils/Json.h"
#include "core/utils/JsonDocument.h"
#include "core/utils/StrictJson.h"
#include "features/reports/data/ReportLoad.h"
#include "features/reports/domain/CountVarianceReportLine.h"
#include "features/reports/domain/ExpiryReportLine.h"
#include "features/reports/domain/InventoryValuationLine.h"
#include "features/reports/domain/LotTraceReportLine.h"
#include "features/reports/domain/ReplenishmentReportLine.h"
#include "features/reports/domain/ReportFields.h"
#include "features/reports/domain/ReservationReportLine.h"
#include "features/reports/domain/SerialTraceReportLine.h"
#include "features/reports/domain/StockAgingLine.h"

#include <QCoroTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kiv {

namespace {

using Element = simdjson::dom::element;
using Type = simdjson::dom::element_type;

bool isContainer(Element value) {
    return value.type() == Type::OBJECT || value.type() == Type::ARRAY;
}

// A scalar's text form as textForm gives it for the value parseJson builds from it.
QString textFormOf(Element value) {
    switch (value.type()) {
    case Type::STRING:
        return toQString(value.get_string().value_unsafe());
    case Type::INT64:
        return QString::number(value.get_int64().value_unsafe());
    case Type::UINT64:
        return QString::number(value.get_uint64().value_unsafe());
    case Type::DOUBLE:
        return decimalText(value.get_double().value_unsafe());
    case Type::BOOL:
        return value.get_bool().value_unsafe() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QStringLiteral("null");
    }
}

// Hands read the text of a JSON string as UTF-16 without a copy on the heap when it is short
// ASCII (whose bytes are its code units), else as toQString gives it.
template <class Read> auto withTextOf(std::string_view utf8, Read read) {
    constexpr std::size_t shortText = 64;
    if (utf8.size() <= shortText) {
        char16_t units[shortText];
        bool ascii = true;
        for (std::size_t i = 0; i < utf8.size(); ++i) {
            const auto byte = static_cast<unsigned char>(utf8[i]);
            ascii = ascii && byte < 0x80;
            units[i] = char16_t(byte);
        }
        if (ascii)
            return read(QString::fromRawData(reinterpret_cast<const QChar*>(units),
                                             qsizetype(utf8.size())));
    }
    return read(toQString(utf8));
}

// A key of a line record, its length known where the record names it.
struct Key {
    template <std::size_t N>
    Key(const char (&name)[N]) // NOLINT(google-explicit-constructor): records pass literals
        : name(name)
        , length(N - 1) {}

    const char* name;
    std::size_t length;
};

// The texts a key held last: a report repeats a value on many lines (a status, a warehouse,
// the reference of a count), and those lines share its text.
struct RecentTexts {
    const char* key = nullptr;
    std::string_view utf8[2];
    QString text[2];

    QString textOf(std::string_view value) {
        if (value == utf8[0] && !text[0].isNull())
            return text[0];
        if (value == utf8[1] && !text[1].isNull()) {
            std::swap(utf8[0], utf8[1]);
            std::swap(text[0], text[1]);
            return text[0];
        }
        utf8[1] = utf8[0];
        text[1] = std::move(text[0]);
        utf8[0] = value;
        text[0] = toQString(value);
        return text[0];
    }
};

// What every line of one answer shares.
class AnswerReading {
public:
    // The text of a JSON string held by key.
    QString textOf(const char* key, std::string_view utf8) {
        for (RecentTexts& recent : m_recentTexts) {
            if (recent.key == key || !recent.key) {
                recent.key = key;
                return recent.textOf(utf8);
            }
        }
        return toQString(utf8);
    }

    // The time reading of a JSON string. A time without a zone, or a date alone, is local
    // time, whose offset costs a look at the system's zone each time: those are worked out
    // once per distinct text.
    std::optional<QDateTime> timeOf(std::string_view utf8) {
        if (!utf8.empty() && (utf8.back() == 'Z' || utf8.back() == 'z'))
            return parsedTime(utf8);
        const auto known = m_times.find(utf8);
        if (known != m_times.end())
            return known->second;
        return m_times.emplace(utf8, parsedTime(utf8)).first->second;
    }

    const QDateTime& epoch() const { return m_epoch; }

    // The members of the line being read.
    std::vector<std::pair<std::string_view, Element>>& members() { return m_members; }

private:
    static std::optional<QDateTime> parsedTime(std::string_view utf8) {
        const QDateTime parsed =
            withTextOf(utf8, [](const QString& text) { return parseIsoDateTime(text); });
        if (!parsed.isValid())
            return std::nullopt;
        return parsed;
    }

    std::array<RecentTexts, 16> m_recentTexts;
    std::unordered_map<std::string_view, std::optional<QDateTime>> m_times;
    std::vector<std::pair<std::string_view, Element>> m_members;
    const QDateTime m_epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
};

// The readings of reportfields over one object of the document, whose values are all scalars.
class DocumentFields {
public:
    explicit DocumentFields(AnswerReading& reading)
        : m_reading(reading) {}

    QString text(Key key) const {
        const Element* value = find(key);
        return value ? textOf(key, *value) : QString();
    }
    QString textOr(Key key, const QString& fallback) const {
        const Element* value = find(key);
        return value ? textOf(key, *value) : fallback;
    }
    std::optional<QString> optionalText(Key key) const {
        const Element* value = find(key);
        if (!value)
            return std::nullopt;
        return textOf(key, *value);
    }
    double number(Key key) const { return optionalNumber(key).value_or(0); }
    std::optional<double> optionalNumber(Key key) const {
        const Element* value = find(key);
        if (!value)
            return std::nullopt;
        switch (value->type()) {
        case Type::INT64:
            return double(value->get_int64().value_unsafe());
        case Type::UINT64:
            return double(value->get_uint64().value_unsafe());
        case Type::DOUBLE:
            return value->get_double().value_unsafe();
        case Type::STRING:
            return withTextOf(value->get_string().value_unsafe(),
                              [](const QString& text) { return parseDecimal(text); })
                .value_or(0);
        default:
            return parseDecimal(textFormOf(*value)).value_or(0);
        }
    }
    qint64 count(Key key) const { return optionalCount(key).value_or(0); }
    std::optional<qint64> optionalCount(Key key) const {
        const Element* value = find(key);
        if (!value)
            return std::nullopt;
        switch (value->type()) {
        case Type::INT64:
            return value->get_int64().value_unsafe();
        case Type::UINT64: {
            const std::uint64_t number = value->get_uint64().value_unsafe();
            if (number > std::uint64_t(std::numeric_limits<qint64>::max()))
                throw reportfields::countOutOfRange(key.name);
            return qint64(number);
        }
        case Type::DOUBLE:
            if (const std::optional<qint64> whole = wholePartOf(value->get_double().value_unsafe()))
                return whole;
            throw reportfields::countOutOfRange(key.name);
        default:
            throw reportfields::countNotANumber(key.name);
        }
    }
    std::optional<QDateTime> time(Key key) const {
        const Element* value = find(key);
        if (!value)
            return std::nullopt;
        if (value->type() == Type::STRING)
            return m_reading.timeOf(value->get_string().value_unsafe());
        const QDateTime parsed = parseIsoDateTime(textFormOf(*value));
        if (!parsed.isValid())
            return std::nullopt;
        return parsed;
    }
    QDateTime timeOrEpoch(Key key) const { return time(key).value_or(m_reading.epoch()); }

private:
    // The value of the key's last member, as the tree keeps it; none when absent or null.
    const Element* find(Key key) const {
        const auto& members = m_reading.members();
        for (std::size_t i = members.size(); i-- > 0;) {
            const std::string_view name = members[i].first;
            if (name.size() == key.length && std::memcmp(name.data(), key.name, key.length) == 0)
                return members[i].second.is_null() ? nullptr : &members[i].second;
        }
        return nullptr;
    }

    QString textOf(Key key, Element value) const {
        if (value.type() == Type::STRING)
            return m_reading.textOf(key.name, value.get_string().value_unsafe());
        return textFormOf(value);
    }

    AnswerReading& m_reading;
};

// The lines of a document's root, read a number of items at a time. An answer that is an
// object, or holds a value nested below a line, is left to the tree, whose depth and text
// forms decide.
template <class Line> class LineReading {
public:
    // root lives as long as the reading.
    explicit LineReading(Element root) {
        if (root.is_null())
            return;
        if (root.type() == Type::OBJECT) {
            m_leftToTree = true;
            return;
        }
        if (root.type() != Type::ARRAY)
            throw reportAnswerNotAList();
        const simdjson::dom::array items = root.get_array().value_unsafe();
        m_lines.reserve(qsizetype(items.size()));
        m_next = items.begin();
        m_end = items.end();
    }

    // Reads up to count more items; false once all are read or the answer is left to the tree.
    bool readSome(qsizetype count) {
        if (m_leftToTree || !m_next)
            return false;
        auto& members = m_reading.members();
        for (; count > 0 && *m_next != *m_end; ++*m_next, --count) {
            const Element item = **m_next;
            if (item.type() == Type::ARRAY)
                return leaveToTree();
            if (item.type() != Type::OBJECT)
                continue;
            members.clear();
            // Copied: value_unsafe() of a temporary result refers into it.
            const simdjson::dom::object object = item.get_object().value_unsafe();
            for (const simdjson::dom::key_value_pair member : object) {
                if (isContainer(member.value))
                    return leaveToTree();
                members.emplace_back(member.key, member.value);
            }
            // A failing line fails the load, unless a later item leaves the answer to the tree.
            if (m_failure)
                continue;
            try {
                m_lines.append(Line::read(DocumentFields(m_reading)));
            } catch (const strictjson::ReadError& error) {
                m_failure = error;
            }
        }
        return *m_next != *m_end;
    }

    bool leftToTree() const { return m_leftToTree; }

    // The lines once all are read; throws the failure of a line.
    QList<Line> takeLines() {
        if (m_failure)
            throw *m_failure;
        return std::move(m_lines);
    }

private:
    bool leaveToTree() {
        m_leftToTree = true;
        return false;
    }

    std::optional<simdjson::dom::array::iterator> m_next;
    std::optional<simdjson::dom::array::iterator> m_end;
    AnswerReading m_reading;
    std::optional<strictjson::ReadError> m_failure;
    QList<Line> m_lines;
    bool m_leftToTree = false;
};

template <class Line> std::optional<QList<Line>> readFromTree(QByteArrayView text) {
    const std::optional<Json> parsed = parseJson(text);
    if (!parsed)
        return std::nullopt;
    return readReportList<Line>(*parsed, &Line::fromJson);
}

// Answers up to this size, read in turns, share one parser per thread, whose memory is then
// touched only once; parseJson's own may serve any answer that arrives between two turns.
constexpr qsizetype turnParserBytes = 4 * 1024 * 1024;

// The parser of one reading in turns: the thread's, or one of its own while another reading
// holds that one.
class TurnParser {
public:
    explicit TurnParser(qsizetype textSize) {
        thread_local Slot slot;
        if (slot.busy || textSize > turnParserBytes) {
            m_parser = &m_own.emplace();
            return;
        }
        slot.busy = true;
        m_slot = &slot;
        m_parser = &slot.parser;
    }
    ~TurnParser() {
        if (m_slot)
            m_slot->busy = false;
    }
    TurnParser(const TurnParser&) = delete;
    TurnParser& operator=(const TurnParser&) = delete;

    simdjson::dom::parser& parser() { return *m_parser; }

private:
    struct Slot {
        Slot() {
            // Its whole capacity at once: grown to each larger answer, the parser would take
            // new buffers and touch all of their memory afresh in the turn that parses it.
            if (parser.allocate(std::size_t(turnParserBytes)) != simdjson::SUCCESS)
                parser = simdjson::dom::parser(std::size_t(turnParserBytes));
        }
        simdjson::dom::parser parser{std::size_t(turnParserBytes)};
        bool busy = false;
    };
    std::optional<simdjson::dom::parser> m_own;
    Slot* m_slot = nullptr;
    simdjson::dom::parser* m_parser = nullptr;
};

// The answer's bytes as the client gives them to a report: no body gives no lines, any body
// but JSON is no list.
bool holdsJsonBody(const ApiResponse& answer) {
    if (answer.bytes.isEmpty())
        return false;
    if (!isJsonContentType(answer.header("Content-Type")))
        throw reportAnswerNotAList();
    return true;
}

} // namespace

template <class Line> std::optional<QList<Line>> readReportText(QByteArrayView text) {
    std::optional<QList<Line>> lines;
    readJsonDocument(text, [&](Element root) {
        LineReading<Line> reading(root);
        while (reading.readSome(std::numeric_limits<qsizetype>::max())) {
        }
        if (!reading.leftToTree())
            lines = reading.takeLines();
    });
    if (lines)
        return lines;
    // What the direct reading leaves undecided is read from the tree, as it always was.
    return readFromTree<Line>(text);
}

template <class Line>
QCoro::Task<std::optional<QList<Line>>> readReportTextInTurns(QByteArray text,
                                                              qsizetype linesPerTurn) {
    {
        TurnParser turns(text.size());
        if (const std::optional<Element> root = parseJsonDocument(text, turns.parser())) {
            LineReading<Line> reading(*root);
            while (reading.readSome(linesPerTurn))
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (!reading.leftToTree())
                co_return reading.takeLines();
        }
    }
    co_return readFromTree<Line>(text);
}

template <class Line> QList<Line> readReportAnswer(const ApiResponse& answer) {
    if (!holdsJsonBody(answer))
        return {};
    std::optional<QList<Line>> lines = readReportText<Line>(answer.bytes);
    if (!lines)
        throw unreadableReportAnswer(answer);
    return std::move(*lines);
}

template <class Line>
QCoro::Task<QList<Line>> readReportAnswerInTurns(ApiResponse answer, qsizetype linesPerTurn) {
    if (!holdsJsonBody(answer))
        co_return QList<Line>();
    std::optional<QList<Line>> lines =
        co_await readReportTextInTurns<Line>(answer.bytes, linesPerTurn);
    if (!lines)
        throw unreadableReportAnswer(answer);
    co_return std::move(*lines);
}

#define KIV_REPORT_ANSWER_READER(Line)                                                             \
    template std::optional<QList<Line>> readReportText<Line>(QByteArrayView);                      \
    template QCoro::Task<std::optional<QList<Line>>> readReportTextInTurns<Line>(QByteArray,       \
                                                                                 qsizetype);       \
    template QList<Line> readReportAnswer<Line>(const ApiResponse&);                               \
    template QCoro::Task<QList<Line>> readReportAnswerInTurns<Line>(ApiResponse, qsizetype);

KIV_REPORT_ANSWER_READER(StockAgingLine)
KIV_REPORT_ANSWER_READER(ExpiryReportLine)
KIV_REPORT_ANSWER_READER(CountVarianceReportLine)
KIV_REPORT_ANSWER_READER(ReplenishmentReportLine)
KIV_REPORT_ANSWER_READER(LotTraceReportLine)
KIV_REPORT_ANSWER_READER(SerialTraceReportLine)
KIV_REPORT_ANSWER_READER(ReservationReportLine)
KIV_REPORT_ANSWER_READER(InventoryValuationLine)

#undef KIV_REPORT_ANSWER_READER

} // namespace kiv
