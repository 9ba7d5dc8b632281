#!/usr/bin/env bash
# Installs what is needed, builds the program, makes a demo host folder once
# and starts the host launcher there, whose login starts MORV.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run-demo: 没有图形显示（DISPLAY 和 WAYLAND_DISPLAY 均未设置），无法显示登录窗口。" >&2
    echo "run-demo: 请在桌面会话中运行，或用 xvfb-run bash tools/run-demo.sh。" >&2
    exit 1
fi

bash tools/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

HOST="${MORV_DEMO_DIR:-$PWD/build/demo}"
TAXPAYER=110101000000001
if [ ! -e "$HOST/dat/Master.db" ]; then
    # morv-setup prints the preset user's password this once.
    build/bin/morv-setup --taxpayer "$TAXPAYER" --region-id 11 --region-code 1100 "$HOST"
else
    echo "run-demo: 演示主机文件夹 $HOST 已存在；用户 sa 的密码在首次建立时已显示。"
    echo "run-demo: 忘记密码时删除该文件夹后重新运行本脚本。"
fi

echo "run-demo: 启动 $HOST/morv-host：纳税人 $TAXPAYER，用户代码 sa。"
cd "$HOST"
exec ./morv-host
