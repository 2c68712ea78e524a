# Float-to-PCM conversion of one block, beside a plain copy as the floor.
add_executable(conversion_bench ${CMAKE_CURRENT_LIST_DIR}/conversion_bench.cpp)
target_link_libraries(conversion_bench PRIVATE tinkertone_output benchmark::benchmark)
