# Run as a script: links planted at the temporary names r3ddemo writes under
# (a frame's, the contact sheet's and an asset's NAME.part) must never be
# written through. The run succeeds, each file is written whole at its own
# name, no temporary name is left, and what the links point to is as it was:
# a file outside keeps its contents, a missing one is not made.
#   cmake -DDEMO=... [-DEMULATOR=...] -DCHECK=r3d_frame_check -DOUTPUT=...
#         -P demo_planted_links.cmake
file(REMOVE_RECURSE "${OUTPUT}")
file(MAKE_DIRECTORY "${OUTPUT}/frames" "${OUTPUT}/assets" "${OUTPUT}/outside")
file(WRITE "${OUTPUT}/outside/sheet-target" "not the demo's")
file(WRITE "${OUTPUT}/outside/asset-target" "not the demo's either")
# Dangling, so the removal of an earlier run's frames keeps it.
file(CREATE_LINK "${OUTPUT}/outside/missing" "${OUTPUT}/frames/frame_0001.png.part" SYMBOLIC)
file(CREATE_LINK "${OUTPUT}/outside/sheet-target" "${OUTPUT}/sheet.png.part" SYMBOLIC)
file(CREATE_LINK "${OUTPUT}/outside/asset-target" "${OUTPUT}/assets/crate.png.part" SYMBOLIC)

execute_process(COMMAND ${EMULATOR} "${DEMO}" --frames 3 --size 160x120
                        --output "${OUTPUT}/frames" --assets "${OUTPUT}/assets"
                        --sheet "${OUTPUT}/sheet.png"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "r3ddemo: exit status ${status}\n${out}${err}")
endif()
if(EXISTS "${OUTPUT}/outside/missing")
  message(FATAL_ERROR "r3ddemo wrote through the link at frame_0001.png.part")
endif()
file(READ "${OUTPUT}/outside/sheet-target" sheet_target)
file(READ "${OUTPUT}/outside/asset-target" asset_target)
if(NOT sheet_target STREQUAL "not the demo's" OR
   NOT asset_target STREQUAL "not the demo's either")
  message(FATAL_ERROR "r3ddemo wrote through a link: the files outside changed")
endif()
foreach(frame 0000 0001 0002)
  execute_process(COMMAND ${EMULATOR} "${CHECK}" size "${OUTPUT}/frames/frame_${frame}.png" 160 120
                  RESULT_VARIABLE checked ERROR_VARIABLE problem)
  if(NOT checked EQUAL 0)
    message(FATAL_ERROR "frame_${frame}.png: ${problem}")
  endif()
endforeach()
foreach(written "${OUTPUT}/sheet.png" "${OUTPUT}/assets/crate.png")
  file(READ "${written}" signature LIMIT 4 HEX)
  if(IS_SYMLINK "${written}" OR NOT signature STREQUAL "89504e47")
    message(FATAL_ERROR "r3ddemo did not write ${written} whole")
  endif()
endforeach()
file(GLOB partial "${OUTPUT}/*.part" "${OUTPUT}/frames/*.part" "${OUTPUT}/assets/*.part")
if(partial)
  message(FATAL_ERROR "r3ddemo left temporary names: ${partial}")
endif()
message(STATUS "${out}")
