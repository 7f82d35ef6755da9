#include "topten/topten_table.h"
#include <algorithm>
#include <cstring>

std::string TTopTenEntry::Name() const {
    return std::string(NameChars, std::min<std::size_t>(NameLength, sizeof NameChars));
}

void TTopTenEntry::SetName(const std::string& name) {
    const std::size_t n = std::min(name.size(), sizeof NameChars);
    NameLength = std::uint8_t(n);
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

void InsertTopTenResult(TTopTenTable& table, int place, const std::string& name,
                        std::int32_t score) {
    for (int i = 9; i >= place; --i)
        table[i + 1] = table[i];
    table[place].SetName(name);
    table[place].Score = score;
}

std::array<std::int32_t, 11> TopTenScores(const TTopTenTable& table) {
    std::array<std::int32_t, 11> s{};
    for (int n = 1; n <= 10; ++n)
        s[n] = table[n].Score;
    return s;
}

std::uint8_t PlaceForScore(const std::array<std::int32_t, 11>& scores, std::int32_t score,
                           std::uint8_t place) {
    for (int i = 10; i >= 1; --i)
        if (scores[i] < score)
            place = std::uint8_t(i);
    return place;
}

int EnterTopTenResult(TTopTenTable& table, const std::string& name, std::int32_t score) {
    const int place = PlaceForScore(TopTenScores(table), score, 11);
    if (place <= 10)
        InsertTopTenResult(table, place, name, score);
    return place;
}
