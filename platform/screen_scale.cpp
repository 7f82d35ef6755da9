#include "screen_scale.h"
#include "platform/application.h"
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A positive number and nothing else, or 0.
double Factor(const std::string& text) {
    if (text.empty())
        return 0;
    char* end = nullptr;
    const double f = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && f > 0 && std::isfinite(f) ? f : 0;
}

// The entries of a list as the toolkit splits it: at every ';', an empty last one included.
std::vector<std::string> Entries(const std::string& list) {
    std::vector<std::string> entries;
    std::string::size_type from = 0;
    for (;;) {
        const auto at = list.find(';', from);
        entries.push_back(list.substr(from, at == std::string::npos ? at : at - from));
        if (at == std::string::npos)
            return entries;
        from = at + 1;
    }
}

std::string Number(double f) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", f);
    return text;
}

} // namespace

double ListedScreenFactor(const std::string& list, const std::string& name, int index) {
    const std::vector<std::string> entries = Entries(list);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& e = entries[i];
        const auto equals = e.rfind('=');
        if (equals == std::string::npos ? int(i) == index : e.substr(0, equals) == name)
            return Factor(equals == std::string::npos ? e : e.substr(equals + 1));
    }
    return 0;
}

std::string WholeScreenFactors(const std::string& list) {
    std::string whole;
    const std::vector<std::string> entries = Entries(list);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& e = entries[i];
        const auto equals = e.rfind('=');
        const std::string::size_type from = equals == std::string::npos ? 0 : equals + 1;
        const double f = Factor(e.substr(from));
        whole += f > 0 ? e.substr(0, from) + std::to_string(WholeScale(f)) : e;
        if (i + 1 < entries.size())
            whole += ';';
    }
    return whole;
}

int FittingScale(int stated, TPoint area, TPoint window) {
    int n = stated;
    while (n > 1 && (window.X * n > area.X || window.Y * n > area.Y))
        --n;
    return n < 1 ? 1 : n;
}

TScaleTold ChooseScales(const TScaleAsked& asked, const TXScreenFacts& facts, TPoint window) {
    TScaleTold told;
    const double global = Factor(asked.ScaleFactor);
    if (facts.Screens.empty()) {
        // The toolkit scales as it is told, only in whole steps.
        told.ScaleFactor = global > 0 ? std::to_string(WholeScale(global)) : asked.ScaleFactor;
        told.ScreenFactors = WholeScreenFactors(asked.ScreenFactors);
        told.UseDpi = asked.UseDpi;
        return told;
    }
    // Each screen gets a factor of its own by name, and the dpi no longer counts: the toolkit
    // then sizes the fonts by the dpi over that factor, as tall as the desktop means them.
    const int whole = global > 0 ? WholeScale(global) : 1;
    told.ScaleFactor = global > 0 ? std::to_string(whole) : std::string();
    told.UseDpi = false;
    for (std::size_t i = 0; i < facts.Screens.size(); ++i) {
        const TScreenArea& s = facts.Screens[i];
        const double listed = ListedScreenFactor(asked.ScreenFactors, s.Name, int(i));
        const double dpi = facts.Dpi > 0 ? facts.Dpi : 96;
        const int own = listed > 0 ? WholeScale(listed) : asked.UseDpi ? WholeScale(dpi / 96) : 1;
        const int n = FittingScale(whole * own, {s.Area.Width(), s.Area.Height()}, window);
        told.Scales.push_back(n);
        if (!told.ScreenFactors.empty())
            told.ScreenFactors += ';';
        told.ScreenFactors += s.Name + "=" + Number(double(n) / whole);
    }
    return told;
}
