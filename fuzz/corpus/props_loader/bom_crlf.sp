// comment
/* block
 */ name "Größe"
