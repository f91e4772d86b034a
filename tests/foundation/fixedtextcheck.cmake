# The check of tst_fixedtext_compile, run as cmake -DBUILD_DIR=... -P this file.
# The literal use of AdbLine's fixed-text entries must compile; the same
# source handing arg(), shell() or glued() a QString variable must fail, and
# fail on that call, which the diagnostic names by the parameter's type.
function(build target result output)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${out}" PARENT_SCOPE)
endfunction()

build(fixedtextcheck_literal code out)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "The literal use of the fixed-text entries does not compile:\n${out}")
endif()
message(STATUS "Literals compile as fixed text.")

foreach(entry arg shell glued)
    build(fixedtextcheck_${entry} code out)
    if(code EQUAL 0)
        message(FATAL_ERROR "AdbLine::${entry}() compiles with a QString variable: run-time text can pass as fixed text.")
    endif()
    if(NOT out MATCHES "fixedtextcheck\\.cpp[:(][0-9]+" OR NOT out MATCHES "FixedText")
        message(FATAL_ERROR "The build of AdbLine::${entry}() with a QString variable failed, but not on that call:\n${out}")
    endif()
    message(STATUS "AdbLine::${entry}() refuses a QString variable.")
endforeach()
