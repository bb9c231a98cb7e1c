#!/usr/bin/env bash
# Fails when a tracked C++ source is not formatted as .clang-format says.
# CI runs it before the build; fix with: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."
format=${CLANG_FORMAT:-clang-format}
git ls-files -z -- '*.cpp' '*.h' | xargs -0 -r "$format" --dry-run --Werror
echo "clang-format: every tracked source is formatted"
