#!/usr/bin/env bash
# scripts/check-layers on small trees: a clean one passes, each kind of wrong include fails and is
# named with its file and line.
set -uo pipefail
checker="$1/scripts/check-layers"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0

# make_tree NAME FILE CONTENT: a tree with a clean base plus one file; the base's CMakeLists.txt
# declare what each folder builds on, as the build's do (FILE may replace one of them).
make_tree() {
  local dir="$tmp/$1"
  mkdir -p "$dir/engine/core" "$dir/engine/render" "$dir/game/framework" "$dir/game/ui" "$dir/game/events"
  echo 'add_library(ph_engine_core STATIC object.cpp)' >"$dir/engine/core/CMakeLists.txt"
  printf '%s\n' 'add_library(ph_engine_render STATIC camera.cpp)' 'target_link_libraries(ph_engine_render' \
    '  PUBLIC ph_engine_core  # not ph_engine_ui' '  PRIVATE SDL2::SDL2)' >"$dir/engine/render/CMakeLists.txt"
  echo 'ph_game_subsystem(framework SOURCES a.cpp ENGINE core)' >"$dir/game/framework/CMakeLists.txt"
  echo 'ph_game_subsystem(events SOURCES mediator.cpp GAME framework ENGINE core)' >"$dir/game/events/CMakeLists.txt"
  printf '%s\n' 'ph_game_subsystem(ui' '  SOURCES ui_controller.cpp' '  GAME framework events' '  ENGINE core render)' \
    >"$dir/game/ui/CMakeLists.txt"
  echo '#include "engine/core/object.h"' >"$dir/engine/render/camera.h"
  echo '#include "game/framework/singleton_mono.h"' >"$dir/game/events/mediator.h"
  echo '#include "game/events/mediator.h"' >"$dir/game/ui/ui_controller.cpp"
  if [ -n "${2:-}" ]; then mkdir -p "$dir/$(dirname "$2")"; printf '%s\n' "$3" >"$dir/$2"; fi
  echo "$dir"
}

expect() {  # expect pass|fail NAME FILE CONTENT [TEXT]
  local want="$1" dir out rc
  dir="$(make_tree "$2" "${3:-}" "${4:-}")"
  out="$("$checker" "$dir" 2>&1)"; rc=$?
  if [ "$want" = pass ] && [ "$rc" -ne 0 ]; then echo "FAIL $2: expected a pass, got: $out"; failures=$((failures + 1)); fi
  if [ "$want" = fail ]; then
    if [ "$rc" -ne 1 ]; then echo "FAIL $2: expected exit 1, got $rc: $out"; failures=$((failures + 1));
    elif [[ "$out" != *"${5:-}"* ]]; then echo "FAIL $2: expected '$5' in: $out"; failures=$((failures + 1)); fi
  fi
}

expect pass clean
expect fail engine-to-game engine/core/engine.cpp '#include "game/events/mediator.h"' \
  "engine/core/engine.cpp:1: includes game/events/mediator.h: the engine never includes game/"
expect fail engine-upwards engine/core/object.h $'#pragma once\n#include "engine/render/camera.h"' \
  "engine/core/object.h:2: includes engine/render/camera.h: engine/core builds only on: nothing"
expect fail game-upwards game/framework/type_name.h '#include "game/ui/ui_controller.h"' \
  "game/framework/type_name.h:1: includes game/ui/ui_controller.h: game/framework builds only on: nothing"
expect fail game-to-app game/ui/level_text.cpp '#include "app/options.h"' "the game never includes app/"
expect fail internal-from-outside game/ui/x.cpp '#include "engine/content/internal/json_read.h"' \
  "internal headers belong to their own module"
expect fail library-in-public-header engine/render/mesh.h '#include <SDL2/SDL.h>' \
  "a public engine header includes a library header"
expect pass library-in-source engine/render/gl_renderer.cpp '#include <SDL2/SDL.h>'
expect fail unknown-folder game/newthing/a.cpp '#include "game/events/mediator.h"' \
  "game/newthing has no ph_game_subsystem(...)"
expect pass game-to-declared-engine game/ui/canvas.h '#include "engine/render/camera.h"'
expect fail game-to-undeclared-engine game/events/x.h '#include "engine/render/camera.h"' \
  "game/events/x.h:1: includes engine/render/camera.h: game/events builds only on the engine's: core"
expect fail undeclared-game-dependency game/ui/CMakeLists.txt 'ph_game_subsystem(ui SOURCES a.cpp GAME framework)' \
  "game/ui/ui_controller.cpp:1: includes game/events/mediator.h: game/ui builds only on: framework"
expect fail engine-dependency-in-a-comment engine/render/mesh.cpp '#include "engine/ui/canvas.h"' \
  "engine/render/mesh.cpp:1: includes engine/ui/canvas.h: engine/render builds only on: core"
expect fail undeclared-engine-dependency engine/render/CMakeLists.txt 'add_library(ph_engine_render STATIC camera.cpp)' \
  "engine/render/camera.h:1: includes engine/core/object.h: engine/render builds only on: nothing"

[ "$failures" -eq 0 ] && echo "check-layers: all cases behave" || exit 1
