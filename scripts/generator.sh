# Sourced by the build scripts. Ninja schedules the whole build across both
# cores at once; a build folder made by an earlier make-based build is
# configured afresh, since CMake cannot switch a folder's generator.
use_ninja() {
  local dir=$1
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
}
