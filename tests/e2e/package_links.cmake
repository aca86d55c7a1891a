# Every relative link of every Markdown file in the unpacked package must
# reach a file inside the package: a page shipped without the page or the
# picture it links to, or a link that climbs out of the package's folder,
# is a broken package. Links are taken relative to the linking page's own
# folder, as a Markdown viewer follows them; an anchor (#...) is dropped,
# links with a scheme (https:, mailto:) are not the package's.

# r3d_check_package_links(ROOT): ROOT is the package's folder.
function(r3d_check_package_links root)
  file(REAL_PATH "${root}" root)
  file(GLOB_RECURSE documents RELATIVE "${root}" "${root}/*.md")
  if(NOT documents)
    message(FATAL_ERROR "no Markdown files in ${root}")
  endif()
  set(broken "")
  foreach(document ${documents})
    get_filename_component(folder "${root}/${document}" DIRECTORY)
    file(STRINGS "${root}/${document}" lines)
    foreach(line IN LISTS lines)
      # Without the bracket, which would upset CMake's list splitting.
      string(REPLACE "](" "<link>" marked "${line}")
      string(REGEX MATCHALL "<link>[^) ]+" links "${marked}")
      foreach(link ${links})
        string(REPLACE "<link>" "" link "${link}")
        string(REGEX REPLACE "#.*$" "" target "${link}")
        if(target STREQUAL "" OR target MATCHES "^[a-zA-Z][a-zA-Z0-9+.-]*:")
          continue()
        endif()
        set(path "${folder}/${target}")
        cmake_path(NORMAL_PATH path)
        cmake_path(IS_PREFIX root "${path}" inside)
        if(NOT inside)
          string(APPEND broken "\n  ${document}: ${link} (outside the package)")
        elseif(NOT EXISTS "${path}")
          string(APPEND broken "\n  ${document}: ${link}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(broken)
    message(FATAL_ERROR "links that do not resolve inside the package:${broken}")
  endif()
endfunction()
