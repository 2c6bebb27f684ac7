# Writes OUT, a header with one raw string constant per SQL file of DIR named in FILES.
set(content "#pragma once\n// Generated from data/schema; do not edit.\n")
string(REPLACE "," ";" FILES "${FILES}")
foreach(f ${FILES})
  file(READ ${DIR}/${f}.sql sql)
  string(APPEND content "inline constexpr const char kSql_${f}[] = R\"SQL(${sql})SQL\";\n")
endforeach()
file(WRITE ${OUT}.tmp "${content}")
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different ${OUT}.tmp ${OUT})
