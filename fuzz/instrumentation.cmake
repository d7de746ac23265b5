# Included before the sources with TAVELIN_FUZZ: every library is built for libFuzzer's coverage
# and with AddressSanitizer and UBSan, so a fault in any of them stops the run.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TAVELIN_FUZZ needs clang: configure with CXX=clang++ (scripts/fuzz does)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
