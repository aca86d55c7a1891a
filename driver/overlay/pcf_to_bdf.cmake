# Run as a script: decompresses one X11 .pcf.gz font and writes it as BDF.
#   cmake -DGZIP=... -DPCF2BDF=... -DSOURCE=x.pcf.gz -DOUTPUT=x.bdf -P pcf_to_bdf.cmake
set(unpacked "${OUTPUT}.pcf")
execute_process(COMMAND "${GZIP}" -dc "${SOURCE}" OUTPUT_FILE "${unpacked}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cannot decompress ${SOURCE}")
endif()
execute_process(COMMAND "${PCF2BDF}" -o "${OUTPUT}" "${unpacked}" RESULT_VARIABLE result)
file(REMOVE "${unpacked}")
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "pcf2bdf failed on ${SOURCE}")
endif()
