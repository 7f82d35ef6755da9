/*
 * Keeps the ten results in order and decides where a new one goes. EnterTopTenResult first looks
 * for a row with the same tie, then asks PlaceForScore for a place and lets InsertTopTenResult
 * shift the rows. Placing relies on entries 1..10 being in descending order, which SortTopTen
 * restores.
 */
#include "topten/topten_table.h"
#include <algorithm>
#include <cstring>

std::string TTopTenEntry::Name() const {
    // The length byte may hold more than the array does: a length of 200 still reads 24
    // characters.
    return std::string(NameChars, std::min<std::size_t>(NameLength, sizeof NameChars));
}

void TTopTenEntry::SetName(const std::string& name) {
    const std::size_t n = std::min(name.size(), sizeof NameChars);
    NameLength = std::uint8_t(n);
    // Bytes past the new length keep their old contents; Name() does not read them.
    std::memcpy(NameChars, name.data(), n);
}

bool NameTakesCharacter(const std::string& name, char c) {
    return name.size() < kMaxNameLength && !(name.empty() && c == ' ');
}

TTopTenTable DefaultTopTen() {
    TTopTenTable t{};
    for (int n = 1; n <= 10; ++n)
        t[n].SetName(kDefaultTopTenName);
    return t;
}

void SortTopTen(TTopTenTable& table) {
    std::stable_sort(
        table.begin() + 1, table.end(),
        [](const TTopTenEntry& a, const TTopTenEntry& b) { return a.Score > b.Score; });
}

void InsertTopTenResult(TTopTenTable& table, int place, const std::string& name, std::int32_t score,
                        std::uint32_t tie) {
    // Runs from the bottom up, so that each row is copied before it is overwritten. For place 10
    // nothing moves and the tenth row is simply replaced.
    for (int i = 9; i >= place; --i)
        table[i + 1] = table[i];
    table[place].SetName(name);
    table[place].Score = score;
    table[place].Reserved = std::int32_t(tie);
}

std::uint32_t TieOf(const TTopTenEntry& entry) {
    return std::uint32_t(entry.Reserved);
}

int PlaceOfTie(const TTopTenTable& table, std::uint32_t tie) {
    // A tie of 0 means none, so untied rows must not match each other.
    if (tie != 0)
        for (int n = 1; n <= 10; ++n)
            if (TieOf(table[n]) == tie)
                return n;
    return 11;
}

std::array<std::int32_t, 11> TopTenScores(const TTopTenTable& table) {
    std::array<std::int32_t, 11> s{};
    for (int n = 1; n <= 10; ++n)
        s[n] = table[n].Score;
    return s;
}

std::uint8_t PlaceForScore(const std::array<std::int32_t, 11>& scores, std::int32_t score,
                           std::uint8_t place) {
    // Going from worst to best, the last match is the best place. With scores 50, 30, 10 and
    // zeros, a 30 gets place 3, below the equal one.
    for (int i = 10; i >= 1; --i)
        if (scores[i] < score)
            place = std::uint8_t(i);
    return place;
}

int EnterTopTenResult(TTopTenTable& table, const std::string& name, std::int32_t score) {
    bool changed = false;
    return EnterTopTenResult(table, TTopTenResult{name, score}, changed);
}

int EnterTopTenResult(TTopTenTable& table, const TTopTenResult& result, bool& changed) {
    changed = false;
    if (const int tied = PlaceOfTie(table, result.Tie); tied <= 10) {
        if (result.Rename && table[tied].Name() != result.Name) {
            table[tied].SetName(result.Name);
            changed = true;
        }
        return tied;
    }
    const int place = PlaceForScore(TopTenScores(table), result.Score, 11);
    if (place <= 10) {
        InsertTopTenResult(table, place, result.Name, result.Score, result.Tie);
        changed = true;
    }
    return place;
}
