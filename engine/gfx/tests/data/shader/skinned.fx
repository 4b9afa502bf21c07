#if SKIN_MATRIX_ARRAY_SIZE != 30
#error the macro is missing
#endif
float4x4 bones[SKIN_MATRIX_ARRAY_SIZE];
technique t { pass p { } }
