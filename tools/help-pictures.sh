#!/usr/bin/env bash
# Takes the help document's pictures of the main windows from the running program and puts them
# into resources/help/Help.html, each in place of the <img> whose data-picture names it.
# The pictures come from the end-to-end scenario that opens every window under Xvfb; they are
# kept small (640 pixels wide, 32 colours) so that the document stays one light file.
# Usage: tools/help-pictures.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
"$BUILD/bin/e2e/test_e2e" --gtest_filter='E2ETest.PicturesOfEveryWindow' >/dev/null
SHOTS="$BUILD/tests/e2e/output/E2ETest.PicturesOfEveryWindow"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
for NAME in main products refunds; do
    convert "$SHOTS/$NAME.png" -resize 640x -colors 32 -strip "PNG8:$WORK/$NAME.png"
done
python3 - "$WORK" resources/help/Help.html <<'PY'
import base64, pathlib, re, sys
work, html = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
text = html.read_text(encoding="utf-8")
def inline(match):
    data = base64.b64encode((work / (match.group(1) + ".png")).read_bytes()).decode()
    return f'<img data-picture="{match.group(1)}" src="data:image/png;base64,{data}"'
text = re.sub(r'<img data-picture="([a-z-]+)" src="[^"]*"', inline, text)
html.write_text(text, encoding="utf-8")
PY
echo "pictures put into resources/help/Help.html"
