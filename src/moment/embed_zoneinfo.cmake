# Writes the zones of a binary time-zone database (the TZif files of
# Debian's tzdata) into a C++ source for embedded_zoneinfo.cpp:
#   cmake -DZONEINFO=/usr/share/zoneinfo -DOUTPUT=<file> -P embed_zoneinfo.cmake
# Every zone and alias under ZONEINFO is named; the posix/ and right/ trees
# (aliases of the same zones, and zones counting leap seconds) and files
# that are not TZif are left out. Files of the same bytes are written once.

cmake_policy(SET CMP0009 NEW)  # aliases of folders are not walked into
file(GLOB_RECURSE paths RELATIVE "${ZONEINFO}" "${ZONEINFO}/*")
list(SORT paths)
set(bytes_of "")
set(blobs "")
set(names "")
set(blob_count 0)
foreach(path IN LISTS paths)
  if(path MATCHES "^(posix|right)/" OR path STREQUAL "localtime" OR IS_DIRECTORY "${ZONEINFO}/${path}")
    continue()
  endif()
  file(READ "${ZONEINFO}/${path}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "545a6966")  # "TZif"
    continue()
  endif()
  file(SHA256 "${ZONEINFO}/${path}" digest)
  if(DEFINED blob_of_${digest})
    set(blob ${blob_of_${digest}})
  else()
    set(blob ${blob_count})
    set(blob_of_${digest} ${blob})
    math(EXPR blob_count "${blob_count} + 1")
    file(READ "${ZONEINFO}/${path}" hex HEX)
    string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
    string(APPEND blobs "    \"${escaped}\"sv,\n")
  endif()
  string(APPEND names "    {\"${path}\", ${blob}},\n")
endforeach()

set(version "")
if(EXISTS "${ZONEINFO}/tzdata.zi")
  file(STRINGS "${ZONEINFO}/tzdata.zi" first_line LIMIT_COUNT 1)
  string(REGEX REPLACE "^# version " "" version "${first_line}")
endif()

file(WRITE "${OUTPUT}.new" "// Written by embed_zoneinfo.cmake from ${ZONEINFO}; do not edit.
inline constexpr std::string_view kDatabaseVersion = \"${version}\";
inline constexpr std::string_view kZoneInfo[] = {
${blobs}};
// By name, in sorted order: each zone's entry in kZoneInfo.
inline constexpr EmbeddedZone kZones[] = {
${names}};
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
