# The fonts the build makes: the default font "6x12.bdf" and the real
# misc-fixed fonts the tests load, converted from Debian's xfonts-base with
# pcf2bdf into R3D_FONT_DIR. Target r3d_fonts makes them all.
set(R3D_PCF_DIR /usr/share/fonts/X11/misc CACHE PATH "Folder of the X11 misc .pcf.gz fonts (xfonts-base)")
find_program(R3D_PCF2BDF pcf2bdf)
find_program(R3D_GZIP gzip)
if(NOT R3D_PCF2BDF OR NOT R3D_GZIP OR NOT EXISTS ${R3D_PCF_DIR}/6x12-ISO8859-1.pcf.gz)
  message(FATAL_ERROR "The default font is made from xfonts-base with pcf2bdf and gzip: "
                      "install the Debian packages xfonts-base and pcf2bdf.")
endif()

# Output name = source name; the default font has its own name.
set(r3d_font_pairs
  "6x12-ISO8859-1=6x12.bdf"             # the default font
  "9x15-ISO8859-1=9x15-ISO8859-1.bdf"   # wider than 8: two bytes a row
  "cu12=cu12.bdf"                       # wider than 32: rows of 8 bytes
  "12x24=12x24.bdf"                     # taller
)

set(r3d_font_outputs)
foreach(pair IN LISTS r3d_font_pairs)
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 source_name)
  list(GET parts 1 output_name)
  set(source ${R3D_PCF_DIR}/${source_name}.pcf.gz)
  set(output ${R3D_FONT_DIR}/${output_name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${R3D_FONT_DIR}
    COMMAND ${CMAKE_COMMAND} -DGZIP=${R3D_GZIP} -DPCF2BDF=${R3D_PCF2BDF}
            -DSOURCE=${source} -DOUTPUT=${output} -P ${CMAKE_CURRENT_LIST_DIR}/pcf_to_bdf.cmake
    DEPENDS ${source} ${CMAKE_CURRENT_LIST_DIR}/pcf_to_bdf.cmake
    COMMENT "Making font ${output_name}"
    VERBATIM)
  list(APPEND r3d_font_outputs ${output})
endforeach()

add_custom_target(r3d_fonts ALL DEPENDS ${r3d_font_outputs})
