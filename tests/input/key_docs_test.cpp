// The tables of keys and buttons that players read (README.md, the man page dist/gemstack.6 and
// the help resources/data/Gemstack.html) against the tables that bind them: every act a key or a
// button reaches has one row in each, listing exactly its keys, and where a doc says when they
// act (on the press or on the release) the bindings agree.
//
// How each doc is read:
// - README.md: the first markdown table under "## Keys" and under "## Gamepad";
// - the man page: the .TP entries of ".SH KEYS" and ".SH GAMEPAD", the tag line naming the keys;
// - the help: the first <table> after the anchor "keys" and after "gamepad".
// A row's first cell names its keys, parted by ", ". When it acts is the table's column "acts on"
// (press or release); without one, it is what the section's text outside the table says, with
// the word "released" or "pressed" (the man page: the paragraph before the entries). The row's
// act is known by what its second cell says (kActRows).
#include "input/keyboard.h"
#include "pad/pad_mapping.h"
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A row of a doc's table as read.
struct TDocRow {
    std::vector<std::string> Keys;
    std::string Says;
    std::optional<bool> OnPress;
};

// A key or button as the bindings have it.
struct TBound {
    std::string Name;
    TAct Act;
    bool OnPress;
};

// The docs' rows, by what they say (case aside): a doc row matches exactly one of these, and the
// row lists the keys of all its acts. A new act a key or a button reaches needs a row here.
struct TActRow {
    std::vector<TAct> Acts;
    const char* Says;
};
const std::vector<TActRow>& ActRows() {
    static const std::vector<TActRow> rows = {
        {{TAct::ShiftLeft}, "column left"},
        {{TAct::ShiftRight}, "column right"},
        {{TAct::Rotate}, "^cycle"},
        {{TAct::Drop}, "^drop"},
        {{TAct::NewGame}, "new game"},
        {{TAct::Pause}, "pause"},
        {{TAct::TopTen}, "top (10|ten)$"},
        {{TAct::Exit}, "exit"},
        {{TAct::Help}, "help"},
        {{TAct::Sound}, "sound"},
        {{TAct::RowUp, TAct::RowDown}, "choose a result"},
        {{TAct::Watch}, "(^|: )watch"},
        {{TAct::Speed}, "times its pace"},
        {{TAct::Race}, "^race"},
        {{TAct::Today}, "^today's stones"},
        {{TAct::Yes}, "question: yes"},
        {{TAct::No}, "question: no"},
        {{TAct::PrevKind}, "kind before"},
        {{TAct::NextKind}, "kind after"},
        {{TAct::PickKind}, "framed kind"},
    };
    return rows;
}

// ---- reading the docs ----

std::string ReadSource(const std::string& path) {
    std::ifstream in(std::string(GEMSTACK_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Lower(std::string s) {
    std::ranges::transform(s, s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

void Erase(std::string& s, const std::string& what) {
    for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at))
        s.erase(at, what.size());
}

std::vector<std::string> KeysOf(std::string cell) {
    Erase(cell, "`");
    std::vector<std::string> keys;
    for (std::size_t from = 0;;) {
        const std::size_t comma = cell.find(", ", from);
        keys.push_back(Trim(cell.substr(from, comma - from)));
        if (comma == std::string::npos)
            return keys;
        from = comma + 2;
    }
}

// The moment a column's cell or a section's text says, if it says one.
std::optional<bool> MomentOfCell(const std::string& cell) {
    if (cell == "press")
        return true;
    if (cell == "release")
        return false;
    ADD_FAILURE() << "\"" << cell << "\" is neither press nor release";
    return std::nullopt;
}

std::optional<bool> MomentOfText(const std::string& text) {
    const bool pressed = text.find("pressed") != std::string::npos;
    const bool released = text.find("released") != std::string::npos;
    if (pressed == released)
        return std::nullopt;
    return pressed;
}

// The row a table's cells make, added to rows: its moment from the column "acts on" when the
// table has one (a row without that cell says none), else from the section's prose. A row of one
// cell fails, named by where the table stands, and adds nothing.
void AddRow(std::vector<TDocRow>& rows, const std::vector<std::string>& cells, bool momentColumn,
            const std::string& prose, const std::string& where) {
    if (cells.size() < 2) {
        ADD_FAILURE() << "a row of one cell " << where;
        return;
    }
    rows.push_back({KeysOf(cells[0]), cells[1],
                    momentColumn && cells.size() > 2 ? MomentOfCell(cells[2])
                    : momentColumn                   ? std::nullopt
                                                     : MomentOfText(prose)});
}

std::vector<TDocRow> MarkdownTable(const std::string& doc, const std::string& heading) {
    std::vector<std::string> section;
    bool in = false;
    for (const std::string& line : Lines(doc)) {
        if (line.starts_with("## "))
            in = line == heading;
        else if (in)
            section.push_back(line);
    }
    // The first table of the section; the rest is its text.
    std::vector<std::vector<std::string>> table;
    std::string prose;
    bool tableDone = false;
    for (const std::string& line : section) {
        tableDone = tableDone || (!table.empty() && !line.starts_with("|"));
        if (line.starts_with("|") && !tableDone) {
            std::vector<std::string> cells;
            std::istringstream parts(line.substr(1));
            for (std::string cell; std::getline(parts, cell, '|');)
                cells.push_back(Trim(cell));
            table.push_back(cells);
        } else {
            prose += line + " ";
        }
    }
    if (table.size() < 2) {
        ADD_FAILURE() << "no table under " << heading;
        return {};
    }
    const bool momentColumn = table[0].size() > 2 && table[0][2] == "acts on";
    std::vector<TDocRow> rows;
    for (std::size_t i = 2; i < table.size(); ++i)
        AddRow(rows, table[i], momentColumn, prose, "under " + heading);
    return rows;
}

// A line of the man page as it reads: a font macro's words run together (.BR, .IR...) or with
// spaces between (.B, .I), the escapes used for a hyphen and for nothing undone.
std::string ManText(const std::string& line) {
    std::string out;
    if (line.starts_with(".")) {
        const std::size_t space = line.find(' ');
        const std::string macro =
            line.substr(1, space == std::string::npos ? line.npos : space - 1);
        const bool spaced = macro == "B" || macro == "I";
        std::vector<std::string> words;
        std::string word;
        bool quoted = false, any = false;
        for (std::size_t i = space == std::string::npos ? line.size() : space + 1; i < line.size();
             ++i) {
            const char c = line[i];
            if (c == '"') {
                quoted = !quoted;
                any = true;
            } else if (c == ' ' && !quoted) {
                if (any || !word.empty())
                    words.push_back(word);
                word.clear();
                any = false;
            } else {
                word += c;
            }
        }
        if (any || !word.empty())
            words.push_back(word);
        for (std::size_t i = 0; i < words.size(); ++i)
            out += (spaced && i ? " " : "") + words[i];
    } else {
        out = line;
    }
    Erase(out, "\\&");
    for (auto at = out.find("\\-"); at != std::string::npos; at = out.find("\\-", at))
        out.replace(at, 2, "-");
    return out;
}

std::vector<TDocRow> ManEntries(const std::string& doc, const std::string& section) {
    const auto lines = Lines(doc);
    std::vector<TDocRow> rows;
    std::optional<bool> moment;
    std::string paragraph;
    enum { kOutside, kText, kTag, kEntry } at = kOutside;
    for (const std::string& line : lines) {
        const bool breaks = line.starts_with(".TP") || line.starts_with(".PP") ||
                            line.starts_with(".SH") || line.starts_with(".SS");
        if (line.starts_with(".SH")) {
            at = line == ".SH " + section ? kText : kOutside;
            paragraph.clear();
            continue;
        }
        if (at == kOutside)
            continue;
        if (breaks) {
            if (at == kText && MomentOfText(paragraph))
                moment = MomentOfText(paragraph);
            paragraph.clear();
            at = line.starts_with(".TP") ? kTag : kText;
            continue;
        }
        if (at == kTag) {
            rows.push_back({KeysOf(ManText(line)), "", moment});
            at = kEntry;
        } else if (at == kEntry) {
            rows.back().Says = Trim(rows.back().Says + " " + ManText(line));
        } else {
            paragraph += ManText(line) + " ";
        }
    }
    if (rows.empty())
        ADD_FAILURE() << "no entries in the section " << section;
    return rows;
}

// An HTML cell's text: the tags left out, the entities the help uses undone, spaces as one.
std::string HtmlText(const std::string& html) {
    std::string text;
    for (std::size_t i = 0; i < html.size(); ++i) {
        if (html[i] == '<') {
            i = html.find('>', i);
            if (i == std::string::npos)
                break;
        } else {
            text += html[i];
        }
    }
    const std::pair<const char*, const char*> entities[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&mdash;", "-"}, {"&nbsp;", " "}};
    for (const auto& [entity, plain] : entities)
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at))
            text.replace(at, std::strlen(entity), plain);
    std::string spaced;
    for (char c : text)
        if (!std::isspace((unsigned char)c) || (!spaced.empty() && spaced.back() != ' '))
            spaced += std::isspace((unsigned char)c) ? ' ' : c;
    return Trim(spaced);
}

std::vector<std::string> HtmlCells(const std::string& row, const std::string& tag) {
    std::vector<std::string> cells;
    const std::string open = "<" + tag, close = "</" + tag + ">";
    for (auto at = row.find(open); at != std::string::npos; at = row.find(open, at)) {
        const auto start = row.find('>', at) + 1;
        const auto end = row.find(close, start);
        cells.push_back(HtmlText(row.substr(start, end - start)));
        at = end;
    }
    return cells;
}

std::vector<TDocRow> HtmlTable(const std::string& doc, const std::string& anchor) {
    const auto section = doc.find("<a name=\"" + anchor + "\"");
    const auto next = doc.find("<h2", section);
    const auto table = doc.find("<table>", section);
    const auto tableEnd = doc.find("</table>", table);
    if (section == std::string::npos || table == std::string::npos || table > next) {
        ADD_FAILURE() << "no table after the anchor " << anchor;
        return {};
    }
    const std::string prose = HtmlText(doc.substr(section, table - section) + " " +
                                       doc.substr(tableEnd, next - tableEnd));
    std::vector<TDocRow> rows;
    bool momentColumn = false;
    for (auto at = doc.find("<tr>", table); at < tableEnd; at = doc.find("<tr>", at + 1)) {
        const std::string row = doc.substr(at, doc.find("</tr>", at) - at);
        const auto heads = HtmlCells(row, "th");
        if (!heads.empty()) {
            momentColumn = heads.size() > 2 && Lower(heads[2]) == "acts on";
            continue;
        }
        AddRow(rows, HtmlCells(row, "td"), momentColumn, prose, "after the anchor " + anchor);
    }
    return rows;
}

// ---- the bindings ----

std::vector<TBound> Keys() {
    std::vector<TBound> bound;
    for (const TKeyBinding& b : KeyBindings())
        bound.push_back({KeyName(b.Key, b.Shift), b.Act, b.OnPress});
    return bound;
}

std::vector<TBound> Buttons() {
    // TPadMapper::Pressed hands on nothing: every button acts on its release.
    std::vector<TBound> bound;
    for (const TPadBinding& b : PadBindings())
        bound.push_back({PadButtonName(b.Button), b.Act, false});
    return bound;
}

std::string Listed(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "\"" : ", \"") + n + "\"";
    return out.empty() ? "nothing" : out;
}

// Every act of the bindings has one row in the doc, listing exactly its keys; no row lists an
// act the bindings do not reach; every row says when its keys act, as the bindings do.
void CheckTable(const std::vector<TDocRow>& rows, const std::vector<TBound>& bound) {
    const auto& actRows = ActRows();
    std::set<TAct> reached;
    for (const TBound& b : bound)
        reached.insert(b.Act);
    for (TAct act : reached)
        EXPECT_TRUE(std::ranges::any_of(
            actRows, [act](const TActRow& r) { return std::ranges::count(r.Acts, act) > 0; }))
            << "the test knows no doc row for the act " << ActName(act);

    std::vector<std::vector<const TDocRow*>> found(actRows.size());
    for (const TDocRow& row : rows) {
        std::vector<std::size_t> matches;
        for (std::size_t i = 0; i < actRows.size(); ++i)
            if (std::regex_search(row.Says, std::regex(actRows[i].Says, std::regex::icase)))
                matches.push_back(i);
        if (matches.size() != 1) {
            ADD_FAILURE() << "the row \"" << row.Says << "\" matches " << matches.size()
                          << " acts, not one";
            continue;
        }
        found[matches[0]].push_back(&row);
    }

    for (std::size_t i = 0; i < actRows.size(); ++i) {
        const TActRow& act = actRows[i];
        std::set<std::string> want;
        std::set<bool> moments;
        for (const TBound& b : bound)
            if (std::ranges::count(act.Acts, b.Act)) {
                want.insert(b.Name);
                moments.insert(b.OnPress);
            }
        if (want.empty()) {
            EXPECT_TRUE(found[i].empty())
                << "a row \"" << found[i][0]->Says << "\" for an act nothing here reaches";
            continue;
        }
        if (found[i].size() != 1) {
            ADD_FAILURE() << found[i].size() << " rows, not one, say \"" << act.Says
                          << "\": the keys " << Listed(want);
            continue;
        }
        const TDocRow& row = *found[i][0];
        std::set<std::string> listed;
        for (const std::string& key : row.Keys)
            EXPECT_TRUE(listed.insert(key).second) << "\"" << key << "\" is listed twice";
        std::set<std::string> missing, extra;
        std::ranges::set_difference(want, listed, std::inserter(missing, missing.end()));
        std::ranges::set_difference(listed, want, std::inserter(extra, extra.end()));
        EXPECT_TRUE(missing.empty() && extra.empty())
            << "the row \"" << row.Says << "\" misses " << Listed(missing) << " and lists "
            << Listed(extra) << " besides";
        ASSERT_EQ(moments.size(), 1u) << "the keys of \"" << row.Says << "\" act at two moments";
        if (!row.OnPress)
            ADD_FAILURE() << "the row \"" << row.Says << "\" says not when its keys act";
        else
            EXPECT_EQ(*row.OnPress, *moments.begin())
                << "the row \"" << row.Says << "\" says its keys act on the "
                << (*row.OnPress ? "press" : "release");
    }
}

TEST(KeyDocs, EveryBoundKeyHasANameOfItsOwn) {
    std::set<std::pair<int, unsigned>> keys;
    std::set<std::string> names;
    for (const TKeyBinding& b : KeyBindings())
        if (keys.insert({b.Key, b.Shift}).second) {
            const std::string name = KeyName(b.Key, b.Shift);
            EXPECT_FALSE(name.empty()) << "key " << b.Key << " has no name";
            EXPECT_TRUE(names.insert(name).second) << "two keys are called " << name;
        }
    EXPECT_EQ(KeyName(VK_NUMPAD0 + 4), "keypad 4");
    EXPECT_EQ(KeyName('N', ssCtrl), "Ctrl+N");
    EXPECT_EQ(KeyName(VK_F1 + 1), "F2");
    EXPECT_EQ(KeyName(0), "");
}

TEST(KeyDocs, TheReadmeListsTheKeysOfEveryAct) {
    CheckTable(MarkdownTable(ReadSource("README.md"), "## Keys"), Keys());
}

TEST(KeyDocs, TheManPageListsTheKeysOfEveryAct) {
    CheckTable(ManEntries(ReadSource("dist/gemstack.6"), "KEYS"), Keys());
}

TEST(KeyDocs, TheHelpListsTheKeysOfEveryAct) {
    CheckTable(HtmlTable(ReadSource("resources/data/Gemstack.html"), "keys"), Keys());
}

TEST(KeyDocs, TheReadmeListsTheButtonsOfEveryAct) {
    CheckTable(MarkdownTable(ReadSource("README.md"), "## Gamepad"), Buttons());
}

TEST(KeyDocs, TheManPageListsTheButtonsOfEveryAct) {
    CheckTable(ManEntries(ReadSource("dist/gemstack.6"), "GAMEPAD"), Buttons());
}

TEST(KeyDocs, TheHelpListsTheButtonsOfEveryAct) {
    CheckTable(HtmlTable(ReadSource("resources/data/Gemstack.html"), "gamepad"), Buttons());
}

} // namespace
