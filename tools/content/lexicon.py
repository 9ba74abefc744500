"""What the app says and shows: alphabets, words, phrases and the artwork behind each word.

Everything the recipe makes comes from here (pictures, clips) and so does every document
(make_docs.py). Names are ASCII [a-z0-9_]; Russian ones use the transliteration in ALPHABETS.
"""

from collections import namedtuple

Letter = namedtuple("Letter", "upper lower id say")
Word = namedtuple("Word", "id text say picture")

# English letter names are written out, so the voice says the name, not a sound ("H" is the
# one it only gets right as the bare letter; "double-you" is read as two words).
_EN_NAMES = (
    "ay bee see dee ee eff gee H eye jay kay el em en oh pee cue are ess tee you vee "
    "double-you ex why zee"
).split()

# Russian letter names as a primer reads them, each stressed (said alone, a name is; the voice
# would read "о" or "бэ" unstressed); "ща" because a bare "щ" comes out wrong in espeak-ng.
_RU_LETTERS = [
    ("А", "а", "a", "а+"),
    ("Б", "б", "b", "бэ+"),
    ("В", "в", "v", "вэ+"),
    ("Г", "г", "g", "гэ+"),
    ("Д", "д", "d", "дэ+"),
    ("Е", "е", "e", "е+"),
    ("Ё", "ё", "yo", "ё"),
    ("Ж", "ж", "zh", "жэ+"),
    ("З", "з", "z", "зэ+"),
    ("И", "и", "i", "и+"),
    ("Й", "й", "j", "и кра+ткое"),
    ("К", "к", "k", "ка+"),
    ("Л", "л", "l", "э+ль"),
    ("М", "м", "m", "э+м"),
    ("Н", "н", "n", "э+н"),
    ("О", "о", "o", "о+"),
    ("П", "п", "p", "пэ+"),
    ("Р", "р", "r", "э+р"),
    ("С", "с", "s", "э+с"),
    ("Т", "т", "t", "тэ+"),
    ("У", "у", "u", "у+"),
    ("Ф", "ф", "f", "э+ф"),
    ("Х", "х", "h", "ха+"),
    ("Ц", "ц", "c", "цэ+"),
    ("Ч", "ч", "ch", "че+"),
    ("Ш", "ш", "sh", "ша+"),
    ("Щ", "щ", "shch", "ща+"),
    ("Ъ", "ъ", "hard", "твёрдый зна+к"),
    ("Ы", "ы", "y", "ы+"),
    ("Ь", "ь", "soft", "мя+гкий зна+к"),
    ("Э", "э", "ee", "э+"),
    ("Ю", "ю", "yu", "ю+"),
    ("Я", "я", "ya", "я+"),
]

ALPHABETS = {
    "en": [
        Letter(chr(65 + i), chr(97 + i), chr(97 + i), _EN_NAMES[i]) for i in range(26)
    ],
    "ru": [Letter(*row) for row in _RU_LETTERS],
}

# Picture name -> its artwork: a fluentui-emoji "modern" name (icons/modern/<name>.svg); "art:"
# and the name of a hand-drawn picture in art.py, for things the artwork lacks; or a tuple of
# (emoji, x, y, w, h) groups, several emoji laid out on a 1000 x 1000 square (a crown on a
# woman makes a queen, as the artwork's princess reads as a princess).
PICTURES = {
    "airplane": "airplane",
    "anchor": "anchor",
    "ant": "ant",
    "apple": "red-apple",
    "axe": "axe",
    "backpack": "backpack",
    "ball": "soccer-ball",
    "balloon": "balloon",
    "banana": "banana",
    "bear": "bear",
    "bed": "bed",
    "bee": "honeybee",
    "beetle": "beetle",
    "bicycle": "bicycle",
    "box": "package",
    "bread": "bread",
    "bus": "bus",
    "butterfly": "butterfly",
    "commuter_train": "art:commuter_train",
    "crane": "building-construction",
    "cake": "birthday-cake",
    "car": "automobile",
    "carrot": "carrot",
    "cat": "cat-face",
    "cheese": "cheese-wedge",
    "chick": "baby-chick",
    "chocolate": "chocolate-bar",
    "circus": "circus-tent",
    "cucumber": "cucumber",
    "cup": "hot-beverage",
    "dog": "dog-face",
    "dolphin": "dolphin",
    "entrance": "art:entrance",
    "excavator": "art:excavator",
    "drum": "drum",
    "duck": "duck",
    "ear": "ear-default",
    "egg": "egg",
    "elephant": "elephant",
    "envelope": ("page-facing-up", 230, 0, 540, 640, "envelope", 0, 360, 1000, 640),
    "fireworks": "fireworks",
    "fish": "fish",
    "flag": "triangular-flag",
    "flamingo": "flamingo",
    "flower": "tulip",
    "fox": "fox",
    "frog": "frog",
    "gloves": "gloves",
    "goat": "goat",
    "giraffe": "giraffe",
    "grapes": "grapes",
    "guitar": "guitar",
    "hamster": "art:hamster",
    "hat": "top-hat",
    "hedgehog": "hedgehog",
    "honey": "honey-pot",
    "horse": "horse",
    "house": "house",
    "hare": "rabbit",
    "hug": "people-hugging",
    "igloo": "art:igloo",
    "ice_cream": "soft-ice-cream",
    "island": "desert-island",
    "jeans": "jeans",
    "jellyfish": "jellyfish",
    "juice": "beverage-box",
    "kangaroo": "kangaroo",
    "key": "key",
    "kite": "kite",
    "koala": "koala",
    "leaf": "leaf-fluttering-in-wind",
    "lemon": "lemon",
    "lizard": "lizard",
    "lion": "lion",
    "monkey": "monkey-face",
    "moon": "crescent-moon",
    "mosquito": "mosquito",
    "mouse": "mouse-face",
    "mushroom": "mushroom",
    "needle": "sewing-needle",
    "nest": "nest-with-eggs",
    "nose": "nose-default",
    "octopus": "octopus",
    "orange": "tangerine",
    "moose": "moose",
    "owl": "owl",
    "palm": "palm-tree",
    "parrot": "parrot",
    "pear": "pear",
    "penguin": "penguin",
    "phone": "mobile-phone",
    "pig": "pig-face",
    "pineapple": "pineapple",
    "popsicle": "art:popsicle",
    "pizza": "pizza",
    "queen": ("woman-default", 90, 300, 820, 700, "crown", 170, 0, 660, 470),
    "rabbit": "rabbit-face",
    "raccoon": "raccoon",
    "rainbow": "rainbow",
    "robot": "robot",
    "rooster": "rooster",
    "rocket": "rocket",
    "scarf": "scarf",
    "scissors": "scissors",
    "seal": "seal",
    "soap": "soap",
    "shield": "shield",
    "snail": "snail",
    "snake": "snake",
    "socks": "socks",
    "spoon": "spoon",
    "squirrel": "chipmunk",
    "star": "star",
    "sun": "sun-with-face",
    "teapot": "teapot",
    "tiger": "tiger-face",
    "tomato": "tomato",
    "toys": ("teddy-bear", 0, 260, 620, 620, "kite", 470, 0, 530, 530, "yo-yo", 560, 560, 420, 420),
    "toothbrush": "toothbrush",
    "tractor": "tractor",
    "train": "locomotive",
    "tree": "deciduous-tree",
    "tshirt": "t-shirt",
    "turkey": "turkey",
    "turtle": "turtle",
    "umbrella": "umbrella",
    "unicorn": "unicorn",
    "vegetables": ("carrot", 0, 240, 560, 560, "cucumber", 440, 60, 560, 560, "tomato", 240, 460, 540, 540),
    "violin": "violin",
    "watch": "watch",
    "volcano": "volcano",
    "watermelon": "watermelon",
    "whale": "spouting-whale",
    "wolf": "wolf",
    "xmas_tree": "christmas-tree",
    "yarn": "yarn",
    "yoyo": "yo-yo",
    "bag": "handbag",
    "bat": "bat",
    "cactus": "cactus",
    "hut": "hut",
    "map": "world-map",
    "mouth": "mouth",
    "onion": "onion",
    "pen": "pen",
    "pin": "pushpin",
    "leg": "leg-default",
    "ribbon": "ribbon",
    "soup": "pot-of-food",
    "spider": "spider",
    "web": "spider-web",
    "zebra": "zebra",
}


def _words(rows):
    return {row[0]: Word(*row) for row in rows}


# id, text as the words game shows it (upper case), what the voice says, picture.
WORDS = {
    "en": _words(
        [
            ("airplane", "AIRPLANE", "airplane", "airplane"),
            ("ant", "ANT", "ant", "ant"),
            ("apple", "APPLE", "apple", "apple"),
            ("axe", "AXE", "axe", "axe"),
            ("ball", "BALL", "ball", "ball"),
            ("banana", "BANANA", "banana", "banana"),
            ("bear", "BEAR", "bear", "bear"),
            ("bed", "BED", "bed", "bed"),
            ("box", "BOX", "box", "box"),
            ("bus", "BUS", "bus", "bus"),
            ("cake", "CAKE", "cake", "cake"),
            ("car", "CAR", "car", "car"),
            ("cat", "CAT", "cat", "cat"),
            ("dog", "DOG", "dog", "dog"),
            ("drum", "DRUM", "drum", "drum"),
            ("duck", "DUCK", "duck", "duck"),
            ("ear", "EAR", "ear", "ear"),
            ("egg", "EGG", "egg", "egg"),
            ("elephant", "ELEPHANT", "elephant", "elephant"),
            ("fish", "FISH", "fish", "fish"),
            ("flower", "FLOWER", "flower", "flower"),
            ("fox", "FOX", "fox", "fox"),
            ("frog", "FROG", "frog", "frog"),
            ("gloves", "GLOVES", "gloves", "gloves"),
            ("goat", "GOAT", "goat", "goat"),
            ("giraffe", "GIRAFFE", "giraffe", "giraffe"),
            ("grapes", "GRAPES", "grapes", "grapes"),
            ("guitar", "GUITAR", "guitar", "guitar"),
            ("hat", "HAT", "hat", "hat"),
            ("horse", "HORSE", "horse", "horse"),
            ("house", "HOUSE", "house", "house"),
            ("ice_cream", "ICE CREAM", "ice cream", "ice_cream"),
            ("igloo", "IGLOO", "igloo", "igloo"),
            ("island", "ISLAND", "island", "island"),
            ("jeans", "JEANS", "jeans", "jeans"),
            ("jellyfish", "JELLYFISH", "jellyfish", "jellyfish"),
            ("juice", "JUICE", "juice", "juice"),
            ("kangaroo", "KANGAROO", "kangaroo", "kangaroo"),
            ("key", "KEY", "key", "key"),
            ("kite", "KITE", "kite", "kite"),
            ("koala", "KOALA", "koala", "koala"),
            ("leaf", "LEAF", "leaf", "leaf"),
            ("lemon", "LEMON", "lemon", "lemon"),
            ("lion", "LION", "lion", "lion"),
            ("lizard", "LIZARD", "lizard", "lizard"),
            ("monkey", "MONKEY", "monkey", "monkey"),
            ("moon", "MOON", "moon", "moon"),
            ("mosquito", "MOSQUITO", "mosquito", "mosquito"),
            ("mouse", "MOUSE", "mouse", "mouse"),
            ("needle", "NEEDLE", "needle", "needle"),
            ("nest", "NEST", "nest", "nest"),
            ("nose", "NOSE", "nose", "nose"),
            ("octopus", "OCTOPUS", "octopus", "octopus"),
            ("orange", "ORANGE", "orange", "orange"),
            ("owl", "OWL", "owl", "owl"),
            ("pear", "PEAR", "pear", "pear"),
            ("penguin", "PENGUIN", "penguin", "penguin"),
            ("pig", "PIG", "pig", "pig"),
            ("pizza", "PIZZA", "pizza", "pizza"),
            ("queen", "QUEEN", "queen", "queen"),
            ("rabbit", "RABBIT", "rabbit", "rabbit"),
            ("rainbow", "RAINBOW", "rainbow", "rainbow"),
            ("rocket", "ROCKET", "rocket", "rocket"),
            ("snake", "SNAKE", "snake", "snake"),
            ("squirrel", "SQUIRREL", "squirrel", "squirrel"),
            ("star", "STAR", "star", "star"),
            ("sun", "SUN", "sun", "sun"),
            ("tiger", "TIGER", "tiger", "tiger"),
            ("train", "TRAIN", "train", "train"),
            ("tree", "TREE", "tree", "tree"),
            ("umbrella", "UMBRELLA", "umbrella", "umbrella"),
            ("unicorn", "UNICORN", "unicorn", "unicorn"),
            ("violin", "VIOLIN", "violin", "violin"),
            ("volcano", "VOLCANO", "volcano", "volcano"),
            ("watermelon", "WATERMELON", "watermelon", "watermelon"),
            ("whale", "WHALE", "whale", "whale"),
            ("wolf", "WOLF", "wolf", "wolf"),
            ("yarn", "YARN", "yarn", "yarn"),
            ("yoyo", "YOYO", "yo-yo", "yoyo"),
            ("bag", "BAG", "bag", "bag"),
            ("bat", "BAT", "bat", "bat"),
            ("cup", "CUP", "cup", "cup"),
            ("hut", "HUT", "hut", "hut"),
            ("map", "MAP", "map", "map"),
            ("pen", "PEN", "pen", "pen"),
            ("pin", "PIN", "pin", "pin"),
            ("leg", "LEG", "leg", "leg"),
            ("web", "WEB", "web", "web"),
            ("zebra", "ZEBRA", "zebra", "zebra"),
        ]
    ),
    "ru": _words(
        [
            ("ananas", "АНАНАС", "анана+с", "pineapple"),
            ("arbuz", "АРБУЗ", "арбу+з", "watermelon"),
            ("avtobus", "АВТОБУС", "авто+бус", "bus"),
            ("babochka", "БАБОЧКА", "ба+бочка", "butterfly"),
            ("banan", "БАНАН", "бана+н", "banana"),
            ("baraban", "БАРАБАН", "бараба+н", "drum"),
            ("chashka", "ЧАШКА", "ча+шка", "cup"),
            ("chasy", "ЧАСЫ", "часы+", "watch"),
            ("chaynik", "ЧАЙНИК", "ча+йник", "teapot"),
            ("cherepaha", "ЧЕРЕПАХА", "черепа+ха", "turtle"),
            ("cirk", "ЦИРК", "цирк", "circus"),
            ("cvetok", "ЦВЕТОК", "цвето+к", "flower"),
            ("cyplyonok", "ЦЫПЛЁНОК", "цыплёнок", "chick"),
            ("delfin", "ДЕЛЬФИН", "дельфи+н", "dolphin"),
            ("derevo", "ДЕРЕВО", "де+рево", "tree"),
            ("dom", "ДОМ", "дом", "house"),
            ("edinorog", "ЕДИНОРОГ", "единоро+г", "unicorn"),
            ("ekskavator", "ЭКСКАВАТОР", "экскава+тор", "excavator"),
            ("elektrichka", "ЭЛЕКТРИЧКА", "электри+чка", "commuter_train"),
            ("enot", "ЕНОТ", "ено+т", "raccoon"),
            ("eskimo", "ЭСКИМО", "эскимо+", "popsicle"),
            ("flag", "ФЛАГ", "флаг", "flag"),
            ("flamingo", "ФЛАМИНГО", "флами+нго", "flamingo"),
            ("futbolka", "ФУТБОЛКА", "футбо+лка", "tshirt"),
            ("gitara", "ГИТАРА", "гита+ра", "guitar"),
            ("grib", "ГРИБ", "гриб", "mushroom"),
            ("grusha", "ГРУША", "гру+ша", "pear"),
            ("hleb", "ХЛЕБ", "хлеб", "bread"),
            ("homyak", "ХОМЯК", "хомя+к", "hamster"),
            ("igolka", "ИГОЛКА", "иго+лка", "needle"),
            ("igrushki", "ИГРУШКИ", "игру+шки", "toys"),
            ("indyuk", "ИНДЮК", "индю+к", "turkey"),
            ("kit", "КИТ", "кит", "whale"),
            ("klyuch", "КЛЮЧ", "ключ", "key"),
            ("kot", "КОТ", "кот", "cat"),
            ("lev", "ЛЕВ", "лев", "lion"),
            ("limon", "ЛИМОН", "лимо+н", "lemon"),
            ("lisa", "ЛИСА", "лиса+", "fox"),
            ("los", "ЛОСЬ", "лось", "moose"),
            ("lozhka", "ЛОЖКА", "ло+жка", "spoon"),
            ("mashina", "МАШИНА", "маши+на", "car"),
            ("morkov", "МОРКОВЬ", "морко+вь", "carrot"),
            ("muravey", "МУРАВЕЙ", "мураве+й", "ant"),
            ("myach", "МЯЧ", "мяч", "ball"),
            ("mylo", "МЫЛО", "мы+ло", "soap"),
            ("myod", "МЁД", "мёд", "honey"),
            ("mysh", "МЫШЬ", "мышь", "mouse"),
            ("noski", "НОСКИ", "носки+", "socks"),
            ("nos", "НОС", "нос", "nose"),
            ("nozhnicy", "НОЖНИЦЫ", "но+жницы", "scissors"),
            ("obezyana", "ОБЕЗЬЯНА", "обезья+на", "monkey"),
            ("obyatiya", "ОБЪЯТИЯ", "объя+тия", "hug"),
            ("ogurec", "ОГУРЕЦ", "огуре+ц", "cucumber"),
            ("osminog", "ОСЬМИНОГ", "осьмино+г", "octopus"),
            ("ovoshchi", "ОВОЩИ", "о+вощи", "vegetables"),
            ("palma", "ПАЛЬМА", "па+льма", "palm"),
            ("pchela", "ПЧЕЛА", "пчела+", "bee"),
            ("petuh", "ПЕТУХ", "пету+х", "rooster"),
            ("pingvin", "ПИНГВИН", "пингви+н", "penguin"),
            ("pismo", "ПИСЬМО", "письмо+", "envelope"),
            ("podezd", "ПОДЪЕЗД", "подъе+зд", "entrance"),
            ("podyomny_kran", "ПОДЪЁМНЫЙ КРАН", "подъёмный кран", "crane"),
            ("pomidor", "ПОМИДОР", "помидо+р", "tomato"),
            ("popugay", "ПОПУГАЙ", "попуга+й", "parrot"),
            ("raketa", "РАКЕТА", "раке+та", "rocket"),
            ("robot", "РОБОТ", "ро+бот", "robot"),
            ("ryba", "РЫБА", "ры+ба", "fish"),
            ("ryukzak", "РЮКЗАК", "рюкза+к", "backpack"),
            ("salyut", "САЛЮТ", "салю+т", "fireworks"),
            ("sharf", "ШАРФ", "шарф", "scarf"),
            ("shar", "ШАР", "шар", "balloon"),
            ("shchit", "ЩИТ", "щит", "shield"),
            ("shchyotka", "ЩЁТКА", "щётка", "toothbrush"),
            ("shokolad", "ШОКОЛАД", "шокола+д", "chocolate"),
            ("slon", "СЛОН", "слон", "elephant"),
            ("sobaka", "СОБАКА", "соба+ка", "dog"),
            ("solnce", "СОЛНЦЕ", "со+лнце", "sun"),
            ("syr", "СЫР", "сыр", "cheese"),
            ("telefon", "ТЕЛЕФОН", "телефо+н", "phone"),
            ("tigr", "ТИГР", "тигр", "tiger"),
            ("tort", "ТОРТ", "торт", "cake"),
            ("traktor", "ТРАКТОР", "тра+ктор", "tractor"),
            ("tyulen", "ТЮЛЕНЬ", "тюле+нь", "seal"),
            ("uho", "УХО", "у+хо", "ear"),
            ("ulitka", "УЛИТКА", "ули+тка", "snail"),
            ("utka", "УТКА", "у+тка", "duck"),
            ("velosiped", "ВЕЛОСИПЕД", "велосипе+д", "bicycle"),
            ("vinograd", "ВИНОГРАД", "виногра+д", "grapes"),
            ("volk", "ВОЛК", "волк", "wolf"),
            ("yabloko", "ЯБЛОКО", "я+блоко", "apple"),
            ("yakor", "ЯКОРЬ", "я+корь", "anchor"),
            ("yaytso", "ЯЙЦО", "яйцо+", "egg"),
            ("yolka", "ЁЛКА", "ёлка", "xmas_tree"),
            ("yozh", "ЁЖ", "ёж", "hedgehog"),
            ("zayac", "ЗАЯЦ", "за+яц", "hare"),
            ("zebra", "ЗЕБРА", "зе+бра", "zebra"),
            ("zhiraf", "ЖИРАФ", "жира+ф", "giraffe"),
            ("zhuk", "ЖУК", "жук", "beetle"),
            ("zont", "ЗОНТ", "зонт", "umbrella"),
            ("bant", "БАНТ", "бант", "ribbon"),
            ("kaktus", "КАКТУС", "ка+ктус", "cactus"),
            ("luk", "ЛУК", "лук", "onion"),
            ("pauk", "ПАУК", "пау+к", "spider"),
            ("rot", "РОТ", "рот", "mouth"),
            ("sok", "СОК", "сок", "juice"),
            ("sumka", "СУМКА", "су+мка", "bag"),
            ("sup", "СУП", "суп", "soup"),
        ]
    ),
}

# The three words of each letter page, in alphabet order. A word that does not start with
# its letter only contains it (no common word starts with that letter).
LETTER_PAGES = {
    "en": {
        "a": ["apple", "ant", "airplane"],
        "b": ["bear", "banana", "ball"],
        "c": ["cat", "car", "cake"],
        "d": ["dog", "duck", "drum"],
        "e": ["egg", "elephant", "ear"],
        "f": ["fish", "frog", "flower"],
        "g": ["grapes", "giraffe", "guitar"],
        "h": ["house", "horse", "hat"],
        "i": ["igloo", "ice_cream", "island"],
        "j": ["juice", "jeans", "jellyfish"],
        "k": ["kite", "koala", "kangaroo"],
        "l": ["lion", "lemon", "leaf"],
        "m": ["moon", "monkey", "mouse"],
        "n": ["nose", "nest", "needle"],
        "o": ["octopus", "owl", "orange"],
        "p": ["pig", "pear", "penguin"],
        "q": ["queen", "squirrel", "mosquito"],
        "r": ["rabbit", "rainbow", "rocket"],
        "s": ["sun", "snake", "star"],
        "t": ["tiger", "train", "tree"],
        "u": ["umbrella", "unicorn", "bus"],
        "v": ["violin", "volcano", "gloves"],
        "w": ["whale", "wolf", "watermelon"],
        "x": ["fox", "box", "axe"],
        "y": ["yoyo", "yarn", "key"],
        "z": ["zebra", "pizza", "lizard"],
    },
    "ru": {
        "a": ["arbuz", "ananas", "avtobus"],
        "b": ["banan", "babochka", "baraban"],
        "v": ["vinograd", "volk", "velosiped"],
        "g": ["grib", "grusha", "gitara"],
        "d": ["dom", "delfin", "derevo"],
        "e": ["enot", "edinorog", "telefon"],
        "yo": ["yozh", "yolka", "myod"],
        "zh": ["zhuk", "zhiraf", "lozhka"],
        "z": ["zebra", "zayac", "zont"],
        "i": ["indyuk", "igolka", "igrushki"],
        "j": ["chaynik", "popugay", "muravey"],
        "k": ["kot", "kit", "klyuch"],
        "l": ["lisa", "lev", "limon"],
        "m": ["myach", "mashina", "morkov"],
        "n": ["nos", "nozhnicy", "noski"],
        "o": ["obezyana", "osminog", "ogurec"],
        "p": ["pingvin", "pchela", "pomidor"],
        "r": ["ryba", "raketa", "robot"],
        "s": ["solnce", "slon", "sobaka"],
        "t": ["tigr", "tort", "traktor"],
        "u": ["utka", "ulitka", "uho"],
        "f": ["flag", "flamingo", "futbolka"],
        "h": ["hleb", "homyak", "petuh"],
        "c": ["cvetok", "cyplyonok", "cirk"],
        "ch": ["cherepaha", "chasy", "chashka"],
        "sh": ["shar", "sharf", "shokolad"],
        "shch": ["shchyotka", "shchit", "ovoshchi"],
        "hard": ["podezd", "obyatiya", "podyomny_kran"],
        "y": ["syr", "mysh", "mylo"],
        "soft": ["los", "palma", "pismo"],
        "ee": ["eskimo", "ekskavator", "elektrichka"],
        "yu": ["ryukzak", "salyut", "tyulen"],
        "ya": ["yabloko", "yaytso", "yakor"],
    },
}

# Words the puzzle leaves out although they start with their letter: a child names the picture
# by another word (a crane is "кран" before it is "подъёмный кран").
NOT_IN_PUZZLE = {"en": set(), "ru": {"podyomny_kran"}}

# Letters that start no word: their page tells so ("special" and "title").
SPECIAL_LETTERS = {"en": [], "ru": ["hard", "y", "soft"]}

# The words of the words game and the balloons game: 2 to 7 letters, every letter covered.
GAME_WORDS = {
    "en": (
        "cat dog sun ant bus egg fish frog fox box kite key lion lemon moon nose nest owl "
        "pig queen star tiger train tree volcano whale wolf yarn zebra jeans juice house goat "
        "apple bear bed unicorn duck cake hat snake rabbit octopus violin pizza"
    ).split(),
    "ru": (
        "kot kit dom syr mysh yozh yolka zhuk zayac zont lisa lev limon myach nos ryba "
        "raketa robot slon tigr tort utka flag hleb homyak cvetok chasy chaynik shar sharf "
        "shchyotka shchit los yabloko yaytso yakor banan grib grusha volk enot indyuk pchela "
        "podezd mylo eskimo salyut arbuz uho"
    ).split(),
}

# The words of the reading game: each said as its letters' sounds run together, so that a child
# who blends the sounds hears the word. English short-vowel words, three-letter ones first, each
# letter one sound (no digraphs, no doubled letters); Russian words whose consonants are all hard
# (none before е, ё, и, ю, я or ь), with no voiced consonant at the end, where it would be said
# unvoiced. Each picture is one a child names by this word; the other words of the list are the
# pictures to choose from.
READ_WORDS = {
    "en": (
        "cat dog sun pig bed map hat bus fox cup box bat leg web pen hut bag pin "
        "ant nest frog drum"
    ).split(),
    "ru": (
        "kot dom syr nos sok luk rot sup shar zhuk tort slon volk zont bant pauk "
        "kaktus ryba utka sumka banan"
    ).split(),
}

# How wide the ink of each small letter is, as a share of its square picture (measured from the
# letter pictures: ImageMagick's -trim on the 112 px files), so that the reading game can set a
# word's letters side by side as a word, each as wide as it is.
LOWER_INK = {
    "en": {k: int(v) / 112 for k, v in (p.split("=") for p in (
        "a=77 b=69 c=64 d=73 e=68 f=58 g=71 h=68 i=31 j=42 k=69 l=28 m=106 n=74 o=72 p=75 q=72 "
        "r=66 s=64 t=60 u=75 v=78 w=106 x=80 y=80 z=65").split())},
    "ru": {k: int(v) / 112 for k, v in (p.split("=") for p in (
        "a=77 b=69 c=88 ch=66 d=100 e=68 ee=63 f=70 g=65 h=80 hard=92 i=76 j=76 k=74 l=80 m=92 "
        "n=78 o=72 p=74 r=75 s=64 sh=104 shch=106 soft=73 t=76 u=78 v=73 y=102 ya=74 yo=65 "
        "yu=102 z=66 zh=106").split())},
}

# Phrase clips: <lang>_<id>. Several praise clips take turns.
PHRASES = {
    "en": {
        "alphabet_title": "The alphabet! Tap a letter.",
        "puzzle_title_1": "Match the pictures to their letters!",
        "puzzle_title_2": "Which letter does it start with?",
        "words_title_1": "Put the letters on their cards!",
        "words_title_2": "Make the word!",
        "this_is_word": "This is the word",
        "read_title_1": "Listen to the sounds, then find the picture!",
        "read_title_2": "Put the sounds together. Which picture is it?",
        "pop_title_1": "Pop the balloons with the letter!",
        "pop_title_2": "Find the right letter!",
        "praise_1": "Well done!",
        "praise_2": "Great job!",
        "praise_3": "Super!",
        "praise_4": "You did it!",
        "no_words_start": "No word starts with this letter.",
        "trace_title_1": "Write the letter with your finger!",
        "trace_title_2": "Now trace the letter!",
        "rest_time": "Time to rest now. Let's play again tomorrow!",
        "sticker_star": "A star!",
        "sticker_heart": "A heart!",
        "sticker_sun": "The sun!",
    },
    "ru": {
        "alphabet_title": "Алфави+т! Нажми+ на бу+кву.",
        "puzzle_title_1": "Найди+ карти+нке её бу+кву!",
        "puzzle_title_2": "С како+й бу+квы начина+ется сло+во?",
        "words_title_1": "Собери+ сло+во!",
        "words_title_2": "Положи+ бу+квы на ка+рточки!",
        "this_is_word": "Э+то сло+во",
        "read_title_1": "Послу+шай и найди+ карти+нку!",
        "read_title_2": "Что за сло+во? Найди+ карти+нку!",
        "pop_title_1": "Ло+пни ша+рики с ну+жной бу+квой!",
        "pop_title_2": "Найди+ ну+жную бу+кву!",
        "praise_1": "Молоде+ц!",
        "praise_2": "Отли+чно!",
        "praise_3": "У+мница!",
        "praise_4": "Здо+рово!",
        "no_words_start": "С э+той бу+квы слова+ не начина+ются.",
        "trace_title_1": "Напиши+ бу+кву па+льчиком!",
        "trace_title_2": "Тепе+рь обведи+ бу+кву!",
        "rest_time": "Пора+ отдохну+ть. Поигра+ем за+втра!",
        "sticker_star": "Звёздочка!",
        "sticker_heart": "Серде+чко!",
        "sticker_sun": "Со+лнышко!",
    },
}

# For espeak-ng, the recipe's other Russian voice: words it stresses wrong on its own, as
# phonemes it reads right (its Russian phoneme names; "V" and "I" are its unstressed о/а and
# и). The recipe checks every other marked text against the voice's own reading (stress.py),
# so a new misread word fails that build until it is added here. The festival voice reads the
# marks themselves.
PHONEMES = {
    "здо+рово": "[[zd'orVvV]]",  # the praise; on its own it says здоро́во, the greeting
    "слова+": "[[slVv'a]]",  # plural; on its own сло́ва
    "носки+": "[[nVsk;'i]]",
    "лиса+": "[[l;Is'a]]",
    "и+": "[[i:]]",  # the letter; on its own the unstressed word "and" (a 0.04 s blip)
}

# The gate's question: digits in words, read by a grown-up (never spoken: a child who knows
# the digits by ear would pass it).
DIGITS = {
    "en": ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"],
    "ru": ["ноль", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"],
}

GATE_TEXTS = {
    "en": {"title": "For grown-ups", "question": "Tap the numbers: {0}"},
    "ru": {"title": "Для взрослых", "question": "Нажмите цифры: {0}"},
}

# The parent area's fixed texts, by the name of the object that shows each.
PARENT_TEXTS = {
    "en": {
        "title": "For parents",
        "report": "Progress",
        "played_label": "Played today",
        "reset": "Reset",
        "confirm_text": "Reset every choice in the area?",
        "confirm_yes": "Yes, reset",
        "confirm_no": "Cancel",
    },
    "ru": {
        "title": "Для родителей",
        "report": "Успехи",
        "played_label": "Сегодня",
        "reset": "Сбросить",
        "confirm_text": "Сбросить все настройки?",
        "confirm_yes": "Да, сбросить",
        "confirm_no": "Отмена",
    },
}

# The area's rows, by the stored key each one sets (framework/parent_choices.cpp lists the keys
# and their values): the row's label, each value's button, and for a - and + row the clip heard
# at the new volume. A new row needs its entry in both languages.
PARENT_CHOICES = {
    "en": {
        "parentLang": {
            "label": "Language",
            "values": {"device": "As the device", "en": "English", "ru": "Русский"},
        },
        "langButtons": {
            "label": "Language buttons",
            "values": {"auto": "As usual", "shown": "Shown", "hidden": "Hidden"},
        },
        "letterCase": {
            "label": "Letters",
            "values": {"scene": "As each game", "upper": "ABC", "lower": "abc", "both": "Aa Bb"},
        },
        "letterVoice": {
            "label": "A letter says",
            "values": {"names": "Its name", "sounds": "Its sound", "name_sound": "Both"},
        },
        "gameHelp": {
            "label": "Help in the games",
            "values": {
                "as_designed": "As designed",
                "after_miss": "After a miss",
                "from_start": "From the start",
            },
        },
        "voiceVolume": {"label": "Voices", "sample": "en_praise_1"},
        "effectsVolume": {"label": "Sounds", "sample": "correct"},
        "backKey": {
            "label": "Back key in the menu",
            "values": {"quit": "Quits", "gate": "Asks first"},
        },
        "timeLimit": {
            "label": "Play a day",
            "values": {"0": "No limit", "10": "10 min", "20": "20 min", "30": "30 min"},
        },
        "practice": {"label": "Games choose", "values": {"0": "At random", "1": "Hard letters"}},
        "switchPlay": {"label": "Play by switch or keys", "values": {"off": "Off", "on": "On"}},
        "switchPace": {
            "label": "Switch highlight moves",
            "values": {"10": "1 s", "15": "1.5 s", "20": "2 s", "30": "3 s"},
        },
        "captions": {"label": "Captions", "values": {"off": "Off", "on": "Shown"}},
        "calmMotion": {"label": "Calm motion", "values": {"off": "Off", "on": "On"}},
        "bigTargets": {"label": "Bigger buttons", "values": {"off": "Off", "on": "On"}},
    },
    "ru": {
        "parentLang": {
            "label": "Язык",
            "values": {"device": "Как в системе", "en": "English", "ru": "Русский"},
        },
        "langButtons": {
            "label": "Кнопки языка",
            "values": {"auto": "Как обычно", "shown": "Показать", "hidden": "Скрыть"},
        },
        "letterCase": {
            "label": "Буквы",
            "values": {"scene": "Как в игре", "upper": "АБВ", "lower": "абв", "both": "Аа Бб"},
        },
        "letterVoice": {
            "label": "Буква звучит",
            "values": {"names": "Названием", "sounds": "Звуком", "name_sound": "Тем и другим"},
        },
        "gameHelp": {
            "label": "Подсказки в играх",
            "values": {"as_designed": "Как задумано", "after_miss": "После ошибки", "from_start": "Сразу"},
        },
        "voiceVolume": {"label": "Голос", "sample": "ru_praise_1"},
        "effectsVolume": {"label": "Звуки", "sample": "correct"},
        "backKey": {"label": "«Назад» в меню", "values": {"quit": "Выход", "gate": "Спросить"}},
        "timeLimit": {
            "label": "Игра в день",
            "values": {"0": "Без предела", "10": "10 мин", "20": "20 мин", "30": "30 мин"},
        },
        "practice": {"label": "Игры выбирают", "values": {"0": "Случайно", "1": "Трудные чаще"}},
        "switchPlay": {"label": "Игра кнопкой", "values": {"off": "Выкл.", "on": "Вкл."}},
        "switchPace": {
            "label": "Шаг подсветки",
            "values": {"10": "1 с", "15": "1,5 с", "20": "2 с", "30": "3 с"},
        },
        "captions": {"label": "Субтитры", "values": {"off": "Нет", "on": "Показать"}},
        "calmMotion": {"label": "Спокойные движения", "values": {"off": "Нет", "on": "Да"}},
        "bigTargets": {"label": "Крупные кнопки", "values": {"off": "Нет", "on": "Да"}},
    },
}
# The parent area's rows of the children's profiles: who is chosen, and what to do with them.
PARENT_PROFILE_TEXTS = {
    "en": {
        "label": "Child",
        "actions_label": "This child",
        "picture": "New picture",
        "reset": "Start again",
        "remove": "Remove",
        "confirm_reset": "Start this child's progress again?",
        "confirm_remove": "Remove this child and their progress?",
        "yes_reset": "Yes, start again",
        "yes_remove": "Yes, remove",
    },
    "ru": {
        "label": "Ребёнок",
        "actions_label": "Этот ребёнок",
        "picture": "Картинка",
        "reset": "Заново",
        "remove": "Удалить",
        "confirm_reset": "Начать успехи этого ребёнка заново?",
        "confirm_remove": "Удалить этого ребёнка и его успехи?",
        "yes_reset": "Да, заново",
        "yes_remove": "Да, удалить",
    },
}
PARENT_FORMATS = {
    "en": {"minutes": "{0} min", "percent": "{0} %", "page": "{0} / {1}"},
    "ru": {"minutes": "{0} мин", "percent": "{0} %", "page": "{0} / {1}"},
}

# The languages, in the order the content is made: a language is its entries in these tables,
# keyed by its two-letter code, starting with its alphabet.
LANGS = tuple(ALPHABETS)
# The device languages that start the app in each language, its own name first; a device of any
# other starts it in the first language.
DEVICE_LANGUAGES = {"en": ("English",), "ru": ("Russian", "Ukrainian", "Belarusian")}
# Languages whose texts mark their stress ("сло+во"), read for the voice by stress.py.
STRESS_MARKED = {"ru"}
EFFECTS = ("crystal", "correct", "wrong", "ballhlop", "fanfare", "trace_off")

# Stickers a finished round earns, in album order: sticker name -> fluentui-emoji "modern" artwork.
STICKERS = {
    name.replace("-", "_"): name
    for name in (
        # animals
        "fox", "lion", "panda", "tiger-face", "unicorn", "monkey-face", "koala", "penguin",
        "frog", "owl", "rabbit-face", "hedgehog", "turtle", "octopus", "dolphin", "butterfly",
        "lady-beetle", "elephant", "giraffe", "parrot",
        # vehicles
        "rocket", "bus", "bicycle", "racing-car", "fire-engine", "sailboat", "helicopter",
        "tractor", "locomotive", "kick-scooter",
        # fruit
        "strawberry", "watermelon", "banana", "cherries", "grapes", "pineapple", "tangerine",
        "peach", "kiwi-fruit", "red-apple",
        # stars, sky and toys
        "glowing-star", "shooting-star", "rainbow", "sun-with-face", "crescent-moon", "balloon",
        "crown", "teddy-bear",
    )
}

# The pictures a child's profile may show (stickers' animals, recognisable without reading), and
# the colour of each profile number, as many as there may be profiles.
PROFILE_PICTURES = (
    "fox", "lion", "panda", "tiger_face", "koala", "penguin", "frog", "owl", "rabbit_face",
    "hedgehog", "turtle", "elephant", "giraffe", "monkey_face", "unicorn", "dolphin",
)
PROFILE_COLOURS = ("#ff8a65", "#4fc3f7", "#aed581", "#ba68c8", "#ffd54f", "#f06292", "#4db6ac", "#9575cd")
assert all(p in STICKERS for p in PROFILE_PICTURES)

# ---- Letter sounds and the narration's opening ----------------------------------------------

# What a letter says, as phonics teaches it: clip <lang>_sound_<id>, a pure sound with no vowel
# added ("mmm", not "muh"; "p", not "puh").
# Every letter's sound as the voice of its language says it from its own recordings: bare
# festival phones (US phone set; the Russian voice's, where aa oo uu yy ii ee are its stressed
# vowels), with how the recipe shapes them: "hold" a continuant to about 0.5 s and "vowel" a
# short vowel to about 0.4 s (lengthened without a change of pitch), "stop" cut short after its
# burst with no vowel, "breath" the same for h, "as is" what the voice gives (glides, й, two
# sounds). Phones after a "|" are said only for their context and cut away: the US voice
# devoices a z said last, so it says "z ah" and keeps the z. ъ and ь have no sound of their
# own: a line that explains them (LETTER_SOUND_LINES).
LETTER_SOUNDS = {
    "en": {
        "a": ("ae", "vowel"), "b": ("b", "stop"), "c": ("k", "stop"), "d": ("d", "stop"),
        "e": ("eh", "vowel"), "f": ("f", "hold"), "g": ("g", "stop"), "h": ("hh", "breath"),
        "i": ("ih", "vowel"), "j": ("jh", "stop"), "k": ("k", "stop"), "l": ("l", "hold"),
        "m": ("m", "hold"), "n": ("n", "hold"), "o": ("aa", "vowel"), "p": ("p", "stop"),
        "q": ("k w", "as is"), "r": ("r", "hold"), "s": ("s", "hold"), "t": ("t", "stop"),
        "u": ("ah", "vowel"), "v": ("v", "hold"), "w": ("w", "as is"), "x": ("k s", "as is"),
        "y": ("y", "as is"), "z": ("z | ah", "hold"),
    },
    "ru": {
        "a": ("aa", "vowel"), "b": ("b", "stop"), "v": ("v", "hold"), "g": ("g", "stop"),
        "d": ("d", "stop"), "e": ("j ee", "vowel"), "yo": ("j oo", "vowel"), "zh": ("zh", "hold"),
        "z": ("z", "hold"), "i": ("ii", "vowel"), "j": ("j", "as is"), "k": ("k", "stop"),
        "l": ("l", "hold"), "m": ("m", "hold"), "n": ("n", "hold"), "o": ("oo", "vowel"),
        "p": ("p", "stop"), "r": ("r", "hold"), "s": ("s", "hold"), "t": ("t", "stop"),
        "u": ("uu", "vowel"), "f": ("f", "hold"), "h": ("h", "hold"), "c": ("c", "stop"),
        "ch": ("ch", "stop"), "sh": ("sh", "hold"), "shch": ("sch", "hold"), "y": ("yy", "vowel"),
        "ee": ("ee", "vowel"), "yu": ("j uu", "vowel"), "ya": ("j aa", "vowel"),
    },
}
LETTER_SOUND_LINES = {
    "en": {},
    "ru": {
        "hard": "Твёрдый зна+к не звучи+т. Он разделя+ет зву+ки.",
        "soft": "Мя+гкий зна+к не звучи+т. Он де+лает зву+к мя+гче.",
    },
}

# The narration opens with the letter and its first picture: "A ... is for apple" in English,
# "А ... как в слове арбуз" in Russian. Clip <lang>_isfor_<word id>, for each page's first word.
# A first word that only holds its letter (x: fox) is "as in" it rather than what it is for.
IS_FOR = {"en": "is for {}", "ru": "как в сло+ве {}"}
IS_FOR_INSIDE = {"en": "as in {}", "ru": "как в сло+ве {}"}


def is_for_line(lang, letter, first):
    """The page's opening line after its letter, for its first word."""
    line = IS_FOR if first.text.startswith(letter.upper) else IS_FOR_INSIDE
    return line[lang].format(first.say)

# The first sound of every English page word (festival phones): a page's first picture starts
# with the first sound of its letter's LETTER_SOUNDS entry, so that the page teaches the sound
# the letter usually makes. Letters whose sound starts no common word (x) only need a first
# word that holds the letter.
EN_FIRST_SOUNDS = {
    "airplane": "eh", "ant": "ae", "apple": "ae", "axe": "ae", "ball": "b", "banana": "b",
    "bear": "b", "bed": "b", "box": "b", "bus": "b", "cake": "k", "car": "k", "cat": "k", "dog": "d",
    "drum": "d", "duck": "d", "ear": "ih", "egg": "eh", "elephant": "eh", "fish": "f",
    "flower": "f", "fox": "f", "frog": "f", "giraffe": "jh", "gloves": "g", "goat": "g",
    "grapes": "g", "guitar": "g", "hat": "hh", "horse": "hh", "house": "hh",
    "ice_cream": "ay", "igloo": "ih", "island": "ay", "jeans": "jh", "jellyfish": "jh",
    "juice": "jh", "kangaroo": "k", "key": "k", "kite": "k", "koala": "k", "leaf": "l",
    "lemon": "l", "lion": "l", "lizard": "l", "monkey": "m", "moon": "m", "mosquito": "m",
    "mouse": "m", "needle": "n", "nest": "n", "nose": "n", "octopus": "aa", "orange": "ao",
    "owl": "aw", "pear": "p", "penguin": "p", "pig": "p", "pizza": "p", "queen": "k w",
    "rabbit": "r", "rainbow": "r", "rocket": "r", "snake": "s", "squirrel": "s", "star": "s",
    "sun": "s", "tiger": "t", "train": "t", "tree": "t", "umbrella": "ah", "unicorn": "y",
    "violin": "v", "volcano": "v", "watermelon": "w", "whale": "w", "wolf": "w", "yarn": "y",
    "yoyo": "y", "zebra": "z",
}
SOUND_STARTS_NO_WORD = {"x"}

# Loudness (EBU R128 integrated, LUFS) every clip is levelled to: one target for all voices; the
# effects below the voice as the games play them (correct at 0.2 to 0.3, wrong at 0.15 to 0.3,
# the pop at 0.3; the crystal, played at full volume, 2 LU under the voice).
VOICE_LOUDNESS = -19.0
EFFECT_LOUDNESS = {"crystal": -21.0, "correct": -11.0, "wrong": -12.0, "ballhlop": -10.0, "fanfare": -14.0,
                   "trace_off": -14.0}
LOUDNESS_TOLERANCE = 1.0  # LU either side of the target
