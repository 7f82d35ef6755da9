// The X server's screens as the toolkit will see them, read on a connection of our own before it
// starts: it fixes each screen's scale as it starts, and the scale must fit the screen. The
// first window waits for this, so it is read through xcb, whose requests go out together and
// whose replies are awaited together: three waits for the server, where Xlib's opening alone
// takes more, and no library beyond xcb, which the toolkit loads anyway.
#include "screen_scale.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <sys/uio.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace {

template <class T> using TReply = std::unique_ptr<T, decltype(&std::free)>;
template <class T> TReply<T> Own(T* reply) {
    return TReply<T>(reply, &std::free);
}

// Xft.dpi from the resources a desktop's settings put on the root window; 0 when not set.
double ResourceDpi(std::string_view resources) {
    for (std::size_t at = 0; at < resources.size();) {
        const std::size_t end = std::min(resources.find('\n', at), resources.size());
        const std::string_view line = resources.substr(at, end - at);
        if (line.substr(0, 8) == "Xft.dpi:")
            return std::max(0.0, std::strtod(std::string(line.substr(8)).c_str(), nullptr));
        at = end + 1;
    }
    return 0;
}

TRect Intersection(const TRect& a, const TRect& b) {
    TRect r = Rect(std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                   std::min(a.Bottom, b.Bottom));
    return r.Width() > 0 && r.Height() > 0 ? r : a;
}

// RandR's requests that xcb's core has none of, as the protocol lays them out: RRQueryVersion (0)
// and RRGetMonitors (42, of version 1.5), each 12 bytes, sent with the extension's major opcode
// (xcb puts it and the length in).
constexpr std::uint8_t kQueryVersion = 0, kGetMonitors = 42;

unsigned SendRandr(xcb_connection_t* c, std::uint8_t major, const std::uint8_t (&request)[12]) {
    std::uint8_t bytes[12];
    std::memcpy(bytes, request, sizeof bytes);
    iovec parts[3]; // two for xcb's own use before the request
    parts[2].iov_base = bytes;
    parts[2].iov_len = sizeof bytes;
    const xcb_protocol_request_t how{1, nullptr, major, 0};
    return xcb_send_request(c, 0, parts + 2, &how);
}

// A CARD32 in the client's byte order, which the server takes.
void Put32(std::uint8_t* at, std::uint32_t value) {
    std::memcpy(at, &value, 4);
}

// RRGetMonitors' reply: its header, then each monitor with its outputs after it.
struct TMonitorsReply {
    std::uint8_t Type, Pad;
    std::uint16_t Sequence;
    std::uint32_t Length, Timestamp, Monitors, Outputs;
    std::uint8_t Pad2[12];
};
struct TMonitorInfo {
    std::uint32_t Name;
    std::uint8_t Primary, Automatic;
    std::uint16_t Outputs;
    std::int16_t X, Y;
    std::uint16_t Width, Height;
    std::uint32_t WidthMm, HeightMm;
};
static_assert(sizeof(TMonitorsReply) == 32 && sizeof(TMonitorInfo) == 24);

} // namespace

bool X11ReadScreenFacts(const char* displayName, TXScreenFacts& facts) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(displayName, &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    struct TClose {
        xcb_connection_t* C;
        ~TClose() { xcb_disconnect(C); }
    } close{c};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0)
        return false;
    const xcb_screen_t& screen = *screens.data;
    const xcb_window_t root = screen.root;

    // First: the extension, the atom of the free area and the resources.
    const char* kRandr = "RANDR";
    const char* kWorkArea = "_NET_WORKAREA";
    const auto randrCookie = xcb_query_extension(c, std::uint16_t(std::strlen(kRandr)), kRandr);
    const auto atomCookie = xcb_intern_atom(c, 1, std::uint16_t(std::strlen(kWorkArea)), kWorkArea);
    const auto resourcesCookie =
        xcb_get_property(c, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1u << 20);
    const auto randr = Own(xcb_query_extension_reply(c, randrCookie, nullptr));
    const auto atom = Own(xcb_intern_atom_reply(c, atomCookie, nullptr));
    if (const auto resources = Own(xcb_get_property_reply(c, resourcesCookie, nullptr))) {
        const auto* text = static_cast<const char*>(xcb_get_property_value(resources.get()));
        facts.Dpi = ResourceDpi(
            std::string_view(text, std::size_t(xcb_get_property_value_length(resources.get()))));
    } else {
        facts.Dpi = 0;
    }
    facts.Screens.clear();
    if (!randr || !randr->present)
        return false;

    // Then: the version, the monitors and the free area.
    std::uint8_t version[12] = {0, kQueryVersion}, active[12] = {0, kGetMonitors};
    Put32(version + 4, 1);
    Put32(version + 8, 5);
    Put32(active + 4, root);
    active[8] = 1; // the active monitors only
    xcb_discard_reply(c, SendRandr(c, randr->major_opcode, version));
    const unsigned monitorsSequence = SendRandr(c, randr->major_opcode, active);
    const xcb_atom_t workAreaAtom = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    const auto workCookie =
        workAreaAtom == XCB_ATOM_NONE
            ? xcb_get_property_cookie_t{0}
            : xcb_get_property(c, 0, root, workAreaAtom, XCB_ATOM_CARDINAL, 0, 4);
    xcb_generic_error_t* error = nullptr;
    const auto monitors =
        Own(static_cast<TMonitorsReply*>(xcb_wait_for_reply(c, monitorsSequence, &error)));
    std::free(error);
    const TRect whole = Bounds(0, 0, screen.width_in_pixels, screen.height_in_pixels);
    TRect work = whole;
    if (const auto area =
            Own(workAreaAtom == XCB_ATOM_NONE ? nullptr
                                              : xcb_get_property_reply(c, workCookie, nullptr));
        area && area->type == XCB_ATOM_CARDINAL && area->format == 32 &&
        xcb_get_property_value_length(area.get()) >= 16) {
        const auto* v = static_cast<const std::int32_t*>(xcb_get_property_value(area.get()));
        work = Bounds(v[0], v[1], v[2], v[3]);
    }
    if (!monitors)
        return false; // a server before RandR 1.5

    // Last: the monitors' names.
    struct TMonitor {
        TMonitorInfo Info;
        xcb_get_atom_name_cookie_t Name;
    };
    std::vector<TMonitor> found;
    const std::size_t bytes = 32 + std::size_t(monitors->Length) * 4;
    std::size_t at = sizeof(TMonitorsReply);
    for (std::uint32_t i = 0; i < monitors->Monitors && at + sizeof(TMonitorInfo) <= bytes; ++i) {
        TMonitorInfo info;
        std::memcpy(&info, reinterpret_cast<const char*>(monitors.get()) + at, sizeof info);
        at += sizeof info + std::size_t(info.Outputs) * 4;
        found.push_back({info, xcb_get_atom_name(c, info.Name)});
    }
    for (const TMonitor& m : found) {
        const auto name = Own(xcb_get_atom_name_reply(c, m.Name, nullptr));
        TScreenArea s{name ? std::string(xcb_get_atom_name_name(name.get()),
                                         std::size_t(xcb_get_atom_name_name_length(name.get())))
                           : std::string(),
                      Intersection(Bounds(m.Info.X, m.Info.Y, m.Info.Width, m.Info.Height), work)};
        if (m.Info.Primary)
            facts.Screens.insert(facts.Screens.begin(), s);
        else
            facts.Screens.push_back(s);
    }
    return !facts.Screens.empty();
}
