# perl_embed: the compile and link options of Debian's Perl 5 for embedding, as
# ExtUtils::Embed gives them. Its headers are system headers to us. The core is
# linked from its static library when there is one (libperl-dev has it), as in
# Debian's own perl: a start-up without the shared library's relocations.
find_program(QARN_HOST_PERL perl REQUIRED)
execute_process(COMMAND ${QARN_HOST_PERL} -MExtUtils::Embed -e ccopts
                OUTPUT_VARIABLE perl_ccopts OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${QARN_HOST_PERL} -MExtUtils::Embed -e ldopts
                OUTPUT_VARIABLE perl_ldopts OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(perl_ccopts UNIX_COMMAND "${perl_ccopts}")
separate_arguments(perl_ldopts UNIX_COMMAND "${perl_ldopts}")

add_library(perl_embed INTERFACE)
foreach(opt IN LISTS perl_ccopts)
  if(opt MATCHES "^-I(.*)")
    target_include_directories(perl_embed SYSTEM INTERFACE ${CMAKE_MATCH_1})
  elseif(opt MATCHES "^-D(.*)")
    target_compile_definitions(perl_embed INTERFACE ${CMAKE_MATCH_1})
  else()
    target_compile_options(perl_embed INTERFACE ${opt})
  endif()
endforeach()
find_library(QARN_LIBPERL_STATIC NAMES libperl.a)
foreach(opt IN LISTS perl_ldopts)
  if(opt STREQUAL "-lperl" AND QARN_LIBPERL_STATIC)
    target_link_libraries(perl_embed INTERFACE ${QARN_LIBPERL_STATIC})
  elseif(opt MATCHES "^-l(.*)")
    target_link_libraries(perl_embed INTERFACE "-l${CMAKE_MATCH_1}")  # not a target of ours
  elseif(opt MATCHES "^-L")
    target_link_options(perl_embed INTERFACE ${opt})  # for the link only: no run path
  elseif(NOT opt STREQUAL "-Wl,-E")  # no module is loaded that needs our symbols
    target_link_options(perl_embed INTERFACE ${opt})
  endif()
endforeach()
