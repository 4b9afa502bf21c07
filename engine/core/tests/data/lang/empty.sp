// a language file without texts
