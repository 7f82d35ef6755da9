#!/usr/bin/env bash
# The AppStream data as the software stores read it: valid to appstreamcli's pedantic eye, with a
# summary the stores show whole, the controls and screen the game needs, a described release, its
# makers, a bug tracker, and three to five captioned screenshots, each one the build made.
# Usage: metainfo_test.sh METAINFO_FILE SCREENSHOTS_DIR
set -euo pipefail
metainfo="$1"
shots="$2"
# This AppStream (0.16) predates <developer>, which the stores' newer ones want, and hints at the
# capitals of the application id, whose form the build's setting decides.
out="$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1)" ||
    { echo "$out"; echo "appstreamcli refuses $metainfo"; exit 1; }
issues="$(grep -E '^[EWIP]: ' <<<"$out" |
    grep -vE ': (unknown-tag developer|cid-contains-uppercase-letter)' || true)"
[ -z "$issues" ] || { echo "$out"; echo "appstreamcli finds fault with $metainfo"; exit 1; }
python3 - "$metainfo" "$shots" <<'PY'
import os, struct, sys, xml.etree.ElementTree as ET
path, shots = sys.argv[1:]
root = ET.parse(path).getroot()
faults = []
def need(ok, what):
    if not ok:
        faults.append(what)
summary = root.findtext("summary", "")
need(0 < len(summary) <= 35, f"the summary has {len(summary)} characters: {summary!r}")
controls = {c.text for c in root.iter("control")}
need({"keyboard", "pointing", "gamepad"} <= controls, f"the controls are {sorted(controls)}")
need(root.find(".//display_length") is not None, "no display length")
need(root.findtext("developer/name", "").strip() != "", "no developer's name")
need(root.find("developer").get("id"), "no developer id")
need(root.findtext("url[@type='bugtracker']", "").startswith(("http://", "https://")),
     "no bug tracker")
for release in root.iter("release"):
    need(release.findtext("description/p", "").strip() != "",
         f"release {release.get('version')} is not described")
screenshots = root.findall("screenshots/screenshot")
need(3 <= len(screenshots) <= 5, f"{len(screenshots)} screenshots")
need([s.get("type") for s in screenshots].count("default") == 1, "not one default screenshot")
bases = set()
for s in screenshots:
    url = s.findtext("image", "")
    base, name = url.rsplit("/", 1)
    bases.add(base)
    need(s.findtext("caption", "").strip() != "", f"{url} has no caption")
    made = os.path.join(shots, name)
    if not os.path.isfile(made):
        faults.append(f"{url}: the build made no {made}")
        continue
    with open(made, "rb") as f:
        head = f.read(24)
    need(head[:8] == b"\x89PNG\r\n\x1a\n", f"{made} is no PNG")
    width, height = struct.unpack(">II", head[16:24])
    # Stores show pictures of at least 620 pixels across well; smaller ones look lost.
    need(min(width, height) >= 620, f"{made} is {width}x{height}")
need(len(bases) == 1 and next(iter(bases)).startswith(("http://", "https://")),
     f"the screenshots lie in {sorted(bases)}")
for f in faults:
    print(f)
sys.exit(1 if faults else 0)
PY
