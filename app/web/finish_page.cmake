# Run after the page links (cmake -P, with SOURCE and OUT): the page's other files beside it, the
# service worker stamped with this build's version, and gzip and brotli copies for the server.
set(page pillowhop.html pillowhop.js pillowhop.wasm pillowhop.data)
set(extra manifest.webmanifest icon-192.png icon-512.png)
foreach(name IN LISTS extra)
  configure_file("${SOURCE}/${name}" "${OUT}/${name}" COPYONLY)
endforeach()

# The version is the page's content, so any change of the game gives the cache a new name.
set(all "")
foreach(name IN LISTS page extra)
  file(SHA256 "${OUT}/${name}" hash)
  string(APPEND all "${hash}")
endforeach()
string(SHA256 version "${all}")
string(SUBSTRING "${version}" 0 16 PH_BUILD_VERSION)
set(PH_CACHED_FILES "")
foreach(name IN LISTS page extra)
  string(APPEND PH_CACHED_FILES "\"${name}\", ")
endforeach()
configure_file("${SOURCE}/sw.js.in" "${OUT}/sw.js" @ONLY)

find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli)
if(NOT BROTLI)
  message(WARNING "no brotli (scripts/setup web installs it): the page is served with gzip only")
endif()
foreach(name pillowhop.js pillowhop.wasm pillowhop.data)
  execute_process(COMMAND "${GZIP}" -9 -n -k -f "${OUT}/${name}" COMMAND_ERROR_IS_FATAL ANY)
  if(BROTLI)
    execute_process(COMMAND "${BROTLI}" -q 11 -k -f "${OUT}/${name}" COMMAND_ERROR_IS_FATAL ANY)
  else()
    file(REMOVE "${OUT}/${name}.br")
  endif()
  # The tools give a copy its file's time (brotli to the second); the server sends a copy only when
  # it is not older than its file.
  file(TOUCH_NOCREATE "${OUT}/${name}.gz" "${OUT}/${name}.br")
endforeach()
