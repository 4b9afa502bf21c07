float a;
float b = ;
