>P1;twelve_one

AlphabeticalBracketwordsCharactersetDistinctions
*
>P1;twelve_two

AlphabeticalBracketwords------------Distinctions
*
>P1;twelve_three

AlphabeticalCharactersetDistinctions
*
