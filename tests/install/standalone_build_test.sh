#!/bin/sh
# Builds the project as a user who has none of the test packages would: a plain configure of a
# fresh build directory with GoogleTest, libvterm and uchardet out of reach, then the build, an
# install into a scratch root and the Debian package. Both programs and their manual pages must
# land in the root and in the package.
# Arguments: cmake, cpack, the generator, the C++ compiler, the source directory, the version.
set -eu
cmake=$1 cpack=$2 generator=$3 compiler=$4 source=$5 version=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# pkg-config sees every package of the system but those the tests alone use.
mkdir "$work/pkgconfig"
for dir in $(pkg-config --variable pc_path pkg-config | tr ':' ' '); do
  [ -d "$dir" ] || continue
  for pc in "$dir"/*.pc; do
    [ -e "$pc" ] || continue
    case $(basename "$pc") in
      vterm.pc | uchardet.pc | gtest*.pc | gmock*.pc) ;;
      *) [ -e "$work/pkgconfig/$(basename "$pc")" ] || ln -s "$pc" "$work/pkgconfig/" ;;
    esac
  done
done
export PKG_CONFIG_LIBDIR="$work/pkgconfig"
unset PKG_CONFIG_PATH
if pkg-config --exists vterm; then echo "libvterm is still found"; exit 1; fi

build=$work/build
if ! "$cmake" -S "$source" -B "$build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/configure.log" 2>&1; then
  cat "$work/configure.log"
  echo "the configure without the test packages failed"
  exit 1
fi
if ! "$cmake" --build "$build" >"$work/build.log" 2>&1; then
  tail -n 40 "$work/build.log"
  echo "the build without the test packages failed"
  exit 1
fi

sh "$(dirname "$0")/install_test.sh" "$cmake" "$build" "$version" testsetup testencode

(cd "$build" && "$cpack" -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; echo "cpack failed"; exit 1; }
package=$(find "$build" -maxdepth 1 -name '*.deb')
[ -n "$package" ] || { echo "cpack made no Debian package"; exit 1; }
contents=$(dpkg-deb -c "$package")
status=0
for file in usr/bin/testsetup usr/bin/testencode usr/share/man/man1/testsetup.1.gz \
    usr/share/man/man1/testencode.1.gz usr/share/man/ru/man1/testsetup.1.gz usr/share/man/ru/man1/testencode.1.gz; do
  printf '%s\n' "$contents" | grep -q " \./$file\$" || { echo "$(basename "$package") lacks $file"; status=1; }
done
exit $status
